// The recording file (docs/recording.md): what the outside gave one run of the game, in
// the order the core took it. The writer encodes each step as it comes and keeps the
// bytes of whole records until its owner writes them out; the reader checks a whole
// file first, header and every record, and then hands its steps back one at a time.
// Neither touches the rest of the platform, so tests and the fuzz harness run them
// alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

constexpr char RECORDING_MAGIC[8] = {'B', 'R', 'I', 'N', 'T', 'R', 'E', 'C'};
constexpr std::uint16_t RECORDING_VERSION = 1;
// The longest build version a header holds.
constexpr std::size_t RECORDING_BUILD_VERSION_MAX = 32;
// The largest file the reader takes: hours of play are a few megabytes.
constexpr std::size_t RECORDING_SIZE_MAX = std::size_t{64} << 20;

enum class StepKind : std::uint8_t {
    // Answers the core asked the backend for.
    Pump,          // a pump of the backend's input ended
    Tick,          // the tick count (value: the tick)
    Wait,          // a wait for input ended (value: 1 when input may have come)
    Owned,         // whether the screen is the program's, asked by a restore (value: 0 or 1)
    Flip,          // a frame was presented (its number is the count of flips so far)
    SoundDevice,   // whether DirectSoundCreate found a sound device (value: 0 or 1)
    SoundPosition, // a sound buffer's play position (value: bytes from its start)
    SoundStatus,   // a sound buffer's status (value: the DSBSTATUS_ flags)
    // Input the backend gave the core.
    KeyDown,  // value: the holder (0: the keyboard) times 256 plus the key as reported
    KeyUp,    // the same
    Activate, // value: 1 when minimised
    Close,
    Cursor,
    LoseSurfaces,
    TakeScreen,
    SoundLost, // the sound device went away: every sound buffer is lost
    SoundBack, // the sound device came back: lost buffers can be restored
};

struct Step {
    StepKind kind;
    std::uint32_t value = 0;
};

// Whether the step is input (given by the backend) rather than an answer (asked for).
bool IsInput(StepKind kind);

// The header's bytes: magic, format version, the build's version (at most
// RECORDING_BUILD_VERSION_MAX printable characters) and the assets' hash.
std::vector<std::uint8_t> RecordingHeader(const std::string &buildVersion,
                                          std::uint64_t assetsHash);

// Encodes steps into records, merging the common loop of a pump, a tick a little after
// the one before and a flip into one byte, and runs of pumps into one record. The
// merged steps are held back until they are settled; Bytes() holds whole records only.
struct RecordingWriter {
    void Add(Step step);
    // Writes out what is held back (at the end of a run).
    void Finish();
    const std::vector<std::uint8_t> &Bytes() const {
        return bytes;
    }
    void ClearBytes() {
        bytes.clear();
    }

  private:
    void WriteHeld();
    void WritePumps(std::uint32_t count);
    void WriteTick(std::uint32_t tick);

    std::vector<std::uint8_t> bytes;
    std::uint32_t lastTick = 0;  // the latest tick written
    std::uint32_t lastKey = 0;   // the holder and key of the latest key record
    std::uint32_t heldPumps = 0; // pumps not yet written
    bool heldTick = false;       // a tick after the last held pump, not yet written
    std::uint32_t heldTickValue = 0;
};

// Checks a recording and gives back its steps.
struct RecordingReader {
    // Checks the header against the assets' hash of this build, and every record; on
    // failure false, with one line saying what is wrong in *error. The bytes must
    // outlive the reader.
    bool Open(const std::uint8_t *data, std::size_t size, std::uint64_t assetsHash,
              std::string *error);
    // The next step, false at the end of the recording.
    bool Next(Step *step);

    std::string buildVersion;
    std::uint64_t framesHeld = 0;  // flips in the whole recording
    std::uint64_t framesGiven = 0; // flips handed out by Next so far

  private:
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    std::size_t bodyStart = 0;
    std::size_t at = 0;
    std::uint32_t tick = 0;
    std::uint32_t lastKey = 0;
    std::uint64_t pumpsLeft = 0; // of a run of pumps
    int frameParts = 0;          // of a merged frame: pump, tick, flip
    std::uint32_t frameDelta = 0;
};

} // namespace host
