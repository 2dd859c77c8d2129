// The session of answers: live, recording to a file, or replaying one. A replay gives
// the recorded input to the core at the point where it was taken, before the answer
// that followed it, so the core turns it into the same key states, messages and lost
// surfaces, and the game asks the same questions in the same order.
#include "replay/answers.h"
#include "host/session.h"

#include "host/embedded_resources.h"
#include "pixels/frame_hash.h"
#include "model/video.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

namespace {

enum class Mode { Live, Recording, Replaying };

Mode mode = Mode::Live;

// Recording.
std::FILE *file = nullptr;
RecordingWriter writer;
// Written out at every flip, and sooner when this much waits.
constexpr std::size_t WRITE_OUT_BYTES = 4096;
constexpr unsigned BITMAP_TYPE = 2;

// Replaying.
std::vector<std::uint8_t> replayBytes;
RecordingReader reader;
std::string replayName;
int delivering = 0; // recorded input being given to the core, which takes it
void DefaultStop(int exitCode, const std::string &line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(exitCode);
}
ReplayStop replayStop = DefaultStop;

// Frames presented, and whether each prints its hash.
std::uint64_t framesPresented = 0;
bool printHashes = false;
std::vector<std::uint8_t> packedFrame; // a frame whose rows are not packed, packed

void PrintHash(const std::uint8_t *indices, int pitch, int width, int height,
               const PALETTEENTRY *palette) {
    if (pitch != width) {
        packedFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            std::memcpy(packedFrame.data() + static_cast<std::size_t>(y) * width,
                        indices + static_cast<std::ptrdiff_t>(y) * pitch,
                        static_cast<std::size_t>(width));
        }
        indices = packedFrame.data();
    }
    std::printf(
        "%llu %016llx\n", static_cast<unsigned long long>(framesPresented),
        static_cast<unsigned long long>(pixels::FrameHash(indices, width, height, palette)));
}

// FNV-1a over each embedded bitmap's name, type and bytes: the pictures a build has.
// Other resources (the controls table) change no frame and are left out.
std::uint64_t AssetsHash() {
    std::uint64_t hash = 0xCBF29CE484222325u;
    auto add = [&hash](const void *bytes, std::size_t size) {
        const auto *at = static_cast<const std::uint8_t *>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ at[i]) * 0x100000001B3u;
        }
    };
    for (std::size_t i = 0; i < embeddedResourceCount; ++i) {
        const EmbeddedResource &resource = embeddedResources[i];
        if (resource.type != BITMAP_TYPE) {
            continue;
        }
        add(resource.name, std::strlen(resource.name) + 1);
        const std::uint8_t type[4] = {static_cast<std::uint8_t>(resource.type),
                                      static_cast<std::uint8_t>(resource.type >> 8),
                                      static_cast<std::uint8_t>(resource.type >> 16),
                                      static_cast<std::uint8_t>(resource.type >> 24)};
        add(type, sizeof type);
        add(resource.data, resource.size);
    }
    return hash;
}

void CloseRecording() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    writer = RecordingWriter{};
}

// A recording that cannot be written is given up with one line; the game goes on.
void WriteOut() {
    const std::vector<std::uint8_t> &bytes = writer.Bytes();
    if (!bytes.empty() && (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
                           std::fflush(file) != 0)) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE ": the recording could not be written (%s); it ends here\n",
                     std::strerror(errno));
        CloseRecording();
        mode = Mode::Live;
        return;
    }
    writer.ClearBytes();
}

void Note(Step step) {
    writer.Add(step);
    if (step.kind == StepKind::Flip || writer.Bytes().size() >= WRITE_OUT_BYTES) {
        WriteOut();
    }
}

const char *Name(StepKind kind) {
    switch (kind) {
    case StepKind::Pump:
        return "a pump of input";
    case StepKind::Tick:
        return "a tick";
    case StepKind::Wait:
        return "a wait for input";
    case StepKind::Owned:
        return "whether the screen is owned";
    case StepKind::SoundDevice:
        return "whether there is a sound device";
    case StepKind::SoundPosition:
        return "a sound's position";
    case StepKind::SoundStatus:
        return "a sound's status";
    default:
        return "a flip";
    }
}

void EndReplay() {
    mode = Mode::Live;
    replayBytes.clear();
    reader = RecordingReader{};
}

[[noreturn]] void Stop(int exitCode, const std::string &line) {
    const ReplayStop stop = replayStop;
    EndReplay();
    stop(exitCode, line);
    std::abort(); // a stop that returned: nothing can be answered
}

void Deliver(Step step) {
    ++delivering;
    switch (step.kind) {
    case StepKind::KeyDown:
    case StepKind::KeyUp:
        KeyInput(static_cast<int>(step.value >> 8), static_cast<int>(step.value & 0xFF),
                 step.kind == StepKind::KeyDown);
        break;
    case StepKind::Activate:
        Activate(step.value != 0);
        break;
    case StepKind::Close:
        RequestClose();
        break;
    case StepKind::Cursor:
        CursorOverWindow();
        break;
    case StepKind::LoseSurfaces:
        LoseAllSurfaces();
        break;
    case StepKind::SoundLost:
        LoseSound();
        break;
    case StepKind::SoundBack:
        SoundBack();
        break;
    default:
        TakeScreen();
        break;
    }
    --delivering;
}

// The recorded answer to `wanted`, after giving the core the input recorded before it.
Step Replayed(StepKind wanted) {
    Step step{};
    for (;;) {
        if (!reader.Next(&step)) {
            Stop(0, replayName + ": the recording ends after frame " +
                        std::to_string(reader.framesGiven) + "; the replay stops there");
        }
        if (!IsInput(step.kind)) {
            break;
        }
        Deliver(step);
    }
    if (step.kind != wanted) {
        // A flip held where the game asked otherwise is not one of the frames replayed.
        const std::uint64_t frames = reader.framesGiven - (step.kind == StepKind::Flip ? 1 : 0);
        Stop(2, replayName + ": out of step after frame " + std::to_string(frames) +
                    ": the game asked for " + Name(wanted) + " where the recording holds " +
                    Name(step.kind));
    }
    return step;
}

bool ReadWhole(const char *path, std::vector<std::uint8_t> *bytes, std::string *error) {
    std::FILE *in = std::fopen(path, "rb");
    if (in == nullptr) {
        *error = std::string(path) + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    // Read in pieces up to one byte past the largest recording, which tells a file too
    // large to take.
    bytes->clear();
    std::uint8_t piece[65536];
    std::size_t got;
    while (bytes->size() <= RECORDING_SIZE_MAX &&
           (got = std::fread(piece, 1, sizeof piece, in)) > 0) {
        bytes->insert(bytes->end(), piece, piece + got);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        *error = std::string(path) + ": cannot be read";
        return false;
    }
    return true;
}

// The backend's answer, written down while recording; the recorded one in a replay.
template <typename Live> std::uint32_t Answered(StepKind kind, Live live) {
    if (mode == Mode::Replaying) {
        return Replayed(kind).value;
    }
    const std::uint32_t value = live();
    if (mode == Mode::Recording) {
        Note({kind, value});
    }
    return value;
}

} // namespace

DWORD AnswerTicks() {
    return Answered(StepKind::Tick, [] { return video::Ticks(); });
}

// A replay still pumps the backend, so that its window lives and can be closed.
void PumpInput() {
    video::PumpEvents();
    if (mode == Mode::Recording) {
        Note({StepKind::Pump});
    } else if (mode == Mode::Replaying) {
        Replayed(StepKind::Pump);
    }
}

bool AnswerWait() {
    return Answered(StepKind::Wait, [] { return video::WaitForEvents() ? 1u : 0u; }) != 0;
}

bool AnswerScreenOwned() {
    return Answered(StepKind::Owned, [] { return video::ScreenOwned() ? 1u : 0u; }) != 0;
}

// A replay opens the backend's device too (its mix is the replay's), but the game is
// given the recorded answer.
bool AnswerSoundDevice(std::uint32_t *rate, bool *opened) {
    *opened = video::OpenSound(rate);
    return Answered(StepKind::SoundDevice, [opened] { return *opened ? 1u : 0u; }) != 0;
}

DWORD AnswerSoundPosition(DWORD live) {
    return Answered(StepKind::SoundPosition, [live] { return live; });
}

DWORD AnswerSoundStatus(DWORD live) {
    return Answered(StepKind::SoundStatus, [live] { return live; });
}

// Counted once the replay has taken it, so that a replay stopped at its end prints no
// frame it does not hold.
void NoteFlip(const std::uint8_t *indices, int pitch, int width, int height,
              const PALETTEENTRY *palette) {
    if (mode == Mode::Recording) {
        Note({StepKind::Flip});
    } else if (mode == Mode::Replaying) {
        Replayed(StepKind::Flip);
    }
    ++framesPresented;
    if (printHashes) {
        PrintHash(indices, pitch, width, height, palette);
    }
}

bool TakeInput(Step step) {
    switch (mode) {
    case Mode::Live:
        return true;
    case Mode::Recording:
        Note(step);
        return true;
    default:
        if (delivering > 0) {
            return true;
        }
        // Closing the window ends the replay: the game is told, as it would be live.
        if (step.kind == StepKind::Close) {
            EndReplay();
            return true;
        }
        return false;
    }
}

void ResetSession() {
    CloseRecording();
    EndReplay();
    delivering = 0;
    replayStop = DefaultStop;
    framesPresented = 0;
    printHashes = false;
}

bool StartRecording(const char *path, std::string *error) {
    CloseRecording();
    EndReplay();
    framesPresented = 0;
    file = std::fopen(path, "wb");
    if (file == nullptr) {
        *error = std::string(path) + ": cannot be made (" + std::strerror(errno) + ")";
        return false;
    }
    const std::vector<std::uint8_t> header = RecordingHeader(BRINTO_VERSION, AssetsHash());
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size() ||
        std::fflush(file) != 0) {
        *error = std::string(path) + ": cannot be written (" + std::strerror(errno) + ")";
        CloseRecording();
        return false;
    }
    mode = Mode::Recording;
    return true;
}

bool StartReplay(const char *path, std::string *error) {
    CloseRecording();
    EndReplay();
    framesPresented = 0;
    std::string problem;
    if (!ReadWhole(path, &replayBytes, error)) {
        return false;
    }
    if (!reader.Open(replayBytes.data(), replayBytes.size(), AssetsHash(), &problem)) {
        *error = std::string(path) + ": " + problem;
        EndReplay();
        return false;
    }
    replayName = path;
    mode = Mode::Replaying;
    return true;
}

void PrintFrameHashes(bool on) {
    printHashes = on;
}

void SetReplayStop(ReplayStop stop) {
    replayStop = stop != nullptr ? stop : DefaultStop;
}

int EndSession(int exitCode) {
    if (mode == Mode::Recording) {
        writer.Finish();
        WriteOut();
        CloseRecording();
    } else if (mode == Mode::Replaying) {
        const std::uint64_t frames = reader.framesGiven;
        const std::uint64_t held = reader.framesHeld;
        Step step;
        const bool left = reader.Next(&step);
        EndReplay();
        if (left) {
            std::fprintf(stderr,
                         "%s: out of step: the game ended at frame %llu, before the recording "
                         "did (%llu frames)\n",
                         replayName.c_str(), static_cast<unsigned long long>(frames),
                         static_cast<unsigned long long>(held));
            return 2;
        }
    }
    mode = Mode::Live;
    return exitCode;
}

} // namespace host
