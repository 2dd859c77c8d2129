// Writes the frames the host build shows, for comparison with brinto.exe under
// Wine: the game runs from WinMain on the headless platform; after its first frame
// Space is pressed, and the frame after the title's reply is the first play frame.
//   brinto_host_frames DIR   writes DIR/title.rgb and DIR/play.rgb (640 x 480 RGB,
//                            rows top-down) and PNG pictures of both
#include "host/testing.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

namespace {

bool WriteFrame(const std::string &directory, const char *name, const TestFrame &frame) {
    std::vector<unsigned char> rgb;
    rgb.reserve(frame.indices.bytes.size() * 3);
    for (unsigned char index : frame.indices.bytes) {
        const PALETTEENTRY &entry = frame.palette[index];
        rgb.insert(rgb.end(), {entry.peRed, entry.peGreen, entry.peBlue});
    }
    const std::string path = directory + "/" + name;
    std::FILE *file = std::fopen((path + ".rgb").c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written &&
           TestWritePng((path + ".png").c_str(), frame.indices, frame.palette);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    TestReset();
    int frames = 0;
    bool good = true;
    // Sleep(1) follows every frame: the place to look at what was just presented.
    TestSetHook("Sleep", [&] {
        ++frames;
        const TestFrame frame = TestPresentedFrame();
        if (frame.presents != frames) {
            std::fprintf(stderr, "frame %d was not presented\n", frames);
            good = false;
            TestKeyDown(VK_ESCAPE);
        } else if (frames == 1) {
            good = WriteFrame(directory, "title", frame);
            TestKeyDown(VK_SPACE);
        } else if (frames == 3) {
            TestKeyUp(VK_SPACE);
            good = good && WriteFrame(directory, "play", frame);
            TestKeyDown(VK_ESCAPE);
        }
    });
    const int code =
        WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    if (code != 0 || !good || frames < 3) {
        std::fprintf(stderr, "the run ended with %d after %d frames%s\n", code, frames,
                     good ? "" : ", frames not written");
        return 1;
    }
    return 0;
}
