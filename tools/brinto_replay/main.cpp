// brinto_replay FILE [--hashes] [--mix-hash] [--png N...] [--until N]: the game replayed
// from a recording on the headless backend, as fast as the machine runs it. --hashes
// prints one line a flipped frame, its number and the hash of its indices and palette;
// --mix-hash prints a last line, "mix" and the hash of all the headless device mixed;
// --png writes the frames named as frame-N.png in the current directory; --until
// stops after frame N. A file that is not a recording this build can replay, or a
// replay out of step with its recording, ends with one line and exit code 2.
#include "host/session.h"
#include "model/video.h"
#include "host/testing.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *USAGE =
    "usage: brinto_replay FILE [--hashes] [--mix-hash] [--png N...] [--until N]";

struct Options {
    const char *file = nullptr;
    bool hashes = false;
    bool mixHash = false;
    std::vector<unsigned long long> pngFrames;
    unsigned long long until = 0; // 0: to the end
};

[[noreturn]] void Refuse(const std::string &line) {
    std::fprintf(stderr, "brinto_replay: %s\n%s\n", line.c_str(), USAGE);
    std::exit(2);
}

// A frame number: 1 or more, digits only.
bool FrameNumber(const char *text, unsigned long long *number) {
    if (text == nullptr || *text < '1' || *text > '9') {
        return false;
    }
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    errno = 0;
    *number = std::strtoull(text, nullptr, 10);
    return errno == 0;
}

Options Parse(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--hashes") {
            options.hashes = true;
        } else if (argument == "--mix-hash") {
            options.mixHash = true;
        } else if (argument == "--until") {
            if (!FrameNumber(i + 1 < argc ? argv[i + 1] : nullptr, &options.until)) {
                Refuse("--until takes a frame number (1 or more)");
            }
            ++i;
        } else if (argument == "--png") {
            unsigned long long frame;
            if (!FrameNumber(i + 1 < argc ? argv[i + 1] : nullptr, &frame)) {
                Refuse("--png takes one or more frame numbers (1 or more)");
            }
            while (i + 1 < argc && FrameNumber(argv[i + 1], &frame)) {
                options.pngFrames.push_back(frame);
                ++i;
            }
        } else if (argument.starts_with("-") && argument != "-") {
            Refuse("unknown option " + argument);
        } else if (options.file == nullptr) {
            options.file = argv[i];
        } else {
            Refuse("one recording at a time (" + argument + " is a second)");
        }
    }
    if (options.file == nullptr) {
        Refuse("no recording named");
    }
    return options;
}

bool printMixHash = false;

// The hash of the mix, the same on every build and processor.
void PrintMixHash() {
    if (printMixHash) {
        std::printf("mix %016llx\n", static_cast<unsigned long long>(TestSoundMixHash()));
    }
}

// The replay's end, past its recording or out of step: what was printed is kept.
void Stop(int exitCode, const std::string &line) {
    PrintMixHash();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(exitCode);
}

} // namespace

int main(int argc, char **argv) {
    const Options options = Parse(argc, argv);
    TestReset();
    TestRecordCalls(false);
    std::string error;
    if (!host::StartReplay(options.file, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    host::SetReplayStop(Stop);
    host::PrintFrameHashes(options.hashes);
    printMixHash = options.mixHash;
    unsigned long long frame = 0;
    TestSetPresentHook([&options, &frame](const std::uint8_t *indices, int width, int height,
                                          const PALETTEENTRY *palette) {
        ++frame;
        if (std::find(options.pngFrames.begin(), options.pngFrames.end(), frame) !=
            options.pngFrames.end()) {
            const std::string path = "frame-" + std::to_string(frame) + ".png";
            TestPixels pixels{width, height, 1,
                              std::vector<std::uint8_t>(
                                  indices, indices + static_cast<std::size_t>(width) * height)};
            if (!TestWritePng(path.c_str(), pixels,
                              std::vector<PALETTEENTRY>(palette, palette + 256))) {
                Stop(2, "brinto_replay: " + path + " could not be written");
            }
            std::fprintf(stderr, "brinto_replay: wrote %s\n", path.c_str());
        }
        if (frame == options.until) {
            Stop(0, "brinto_replay: stopped after frame " + std::to_string(frame));
        }
    });
    char commandLine[] = "";
    const int gameCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    PrintMixHash();
    std::fflush(stdout);
    const int exitCode = host::EndSession(gameCode);
    if (exitCode == gameCode) {
        std::fprintf(stderr, "brinto_replay: %llu frames; the game ended with %d\n", frame,
                     gameCode);
    }
    return exitCode;
}
