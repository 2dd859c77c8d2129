// make_assets DIRECTORY: draws the four game bitmaps and writes them into DIRECTORY
// as BACKIMG.bmp, STRINGS.bmp, TITLE.bmp and CHARA.bmp, and the program's icon as
// brinto.ico (16, 32 and 48 pixels, for the Windows program) and brinto.png (48
// pixels, for the Linux packages). make_assets --app-icons DIRECTORY writes only the
// icon as the page's app icons, icon-192.png and icon-512.png, compressed by zlib.
// make_assets --pause-sound FILE writes the guide's pause sound as the WAV file FILE.
// The output depends on nothing but this code (the app icons' bytes also on the zlib
// that compresses them, their pixels not): the same bytes on every run and every
// machine.
#include "artwork.h"
#include "bitmap_file.h"
#include "icon_writer.h"
#include "palette.h"
#include "pause_sound.h"
#include "png/zlib_stream.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteAll(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    if (!WriteFile(path, bytes)) {
        std::fprintf(stderr, "make_assets: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// The sizes a phone's home screen and its start-up screen ask of an installed page.
int WriteAppIcons(const std::string &directory) {
    for (const int size : {192, 512}) {
        const std::string path = directory + "/icon-" + std::to_string(size) + ".png";
        if (!WriteAll(path, EncodePng(DrawIcon(size), ZlibStream))) {
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--app-icons") {
        return WriteAppIcons(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--pause-sound") {
        return WriteAll(argv[2], EncodeWav(DrawPauseSound(), PAUSE_SOUND_RATE)) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets DIRECTORY | make_assets --app-icons DIRECTORY | "
                             "make_assets --pause-sound FILE\n");
        return 2;
    }
    const std::string directory = argv[1];
    const struct {
        const char *name;
        Canvas (*draw)();
    } assets[] = {{"BACKIMG", DrawBackImg},
                  {"STRINGS", DrawStrings},
                  {"TITLE", DrawTitle},
                  {"CHARA", DrawChara}};
    for (const auto &asset : assets) {
        if (!WriteAll(directory + "/" + asset.name + ".bmp",
                      EncodeBmp(asset.draw(), Palette().colors))) {
            return 1;
        }
    }
    const struct {
        const char *name;
        std::vector<std::uint8_t> bytes;
    } icons[] = {{"brinto.ico", EncodeIco({DrawIcon(16), DrawIcon(32), DrawIcon(48)})},
                 {"brinto.png", EncodePng(DrawIcon(48))}};
    for (const auto &icon : icons) {
        if (!WriteAll(directory + "/" + icon.name, icon.bytes)) {
            return 1;
        }
    }
    return 0;
}
