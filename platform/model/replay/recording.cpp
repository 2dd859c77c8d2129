// The records of a recording: one byte of kind, then the kind's numbers (a virtual key
// as one byte, counts and tick differences as base-128 numbers of at most five bytes).
// The commonest records have one-byte forms: the loop of a frame, short runs of pumps,
// ticks a little after the one before, and the repeat of the latest key.
#include "replay/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// 0x00-0x7F: a pump, a tick that many milliseconds after the one before, a flip.
constexpr std::uint8_t FRAME_DELTA_MAX = 0x7F;

// These values are the file format itself, so changing one makes existing recordings read
// differently. A first byte below 0x80 is a merged frame and has no enumerator. The values
// 0x99-0x9F and 0xB0-0xBF are unassigned, and ReadRecord rejects them. It finds the first gap by
// comparing with SOUND_BACK, so a kind added after that one must move the comparison too.
enum Kind : std::uint8_t {
    PUMP = 0x80,
    PUMPS = 0x81, // a count of at least 2 follows
    TICK = 0x82,  // the difference from the tick before follows, zigzag-coded
    FLIP = 0x83,
    WAIT_EMPTY = 0x84,
    WAIT_INPUT = 0x85,
    NOT_OWNED = 0x86,
    OWNED = 0x87,
    KEY_DOWN = 0x88, // the keyboard's key follows, and so for the next
    KEY_UP = 0x89,
    HELD_KEY_DOWN = 0x8A, // another holder and its key follow, and so for the next
    HELD_KEY_UP = 0x8B,
    ACTIVE = 0x8C,
    MINIMISED = 0x8D,
    CLOSE = 0x8E,
    CURSOR = 0x8F,
    LOSE_SURFACES = 0x90,
    TAKE_SCREEN = 0x91,
    KEY_DOWN_AGAIN = 0x92, // the key of the latest key record down again (a repeat)
    NO_SOUND_DEVICE = 0x93,
    SOUND_DEVICE = 0x94,
    SOUND_POSITION = 0x95, // the position follows as a base-128 number
    SOUND_STATUS = 0x96,   // the status follows as a base-128 number
    SOUND_LOST = 0x97,
    SOUND_BACK = 0x98,
    // 0xA0-0xAF: 2 to 17 pumps.
    PUMPS_SHORT = 0xA0,
    PUMPS_SHORT_LAST = 0xAF,
    // 0xC0-0xFF: a tick 0 to 63 milliseconds after the one before.
    TICK_SHORT = 0xC0,
};

constexpr std::uint32_t PUMPS_SHORT_MIN = 2;
// 2 + (0xAF - 0xA0) = 17, the longest run that fits in one byte.
constexpr std::uint32_t PUMPS_SHORT_MAX = PUMPS_SHORT_MIN + (PUMPS_SHORT_LAST - PUMPS_SHORT);
// 0xFF - 0xC0 = 63 milliseconds.
constexpr std::uint32_t TICK_SHORT_MAX = 0xFF - TICK_SHORT;

// 8 + 2 = 10, which is also the offset of the byte holding the build version's length.
constexpr std::size_t HEADER_FIXED = sizeof RECORDING_MAGIC + 2; // magic, format version

// One decoded record. The kind is the raw byte rather than a Kind, because the merged frames and
// the short forms use whole ranges of values. The number is a count, a coded tick difference, a
// key or a sound value depending on the kind, and 0 for kinds that carry none.
struct Record {
    std::uint8_t kind = 0;
    std::uint32_t number = 0;
    std::size_t end = 0; // where the next record starts
};

// Whole is the only success. ReadNumber reports Truncated and Overflow; ReadRecord adds Unknown
// and ShortRun, and Describe words each failure for the user.
enum class ReadResult { Whole, Truncated, Overflow, Unknown, ShortRun };

// Reads a base-128 number of at most 32 bits (low groups first).
ReadResult ReadNumber(const std::uint8_t *data, std::size_t size, std::size_t *at,
                      std::uint32_t *number) {
    // Five groups of 7 bits make 35 bits, so the sum is kept in 64 bits and checked against 32
    // once the last group is in.
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (*at >= size) {
            return ReadResult::Truncated;
        }
        const std::uint8_t byte = data[(*at)++];
        // The bytes AC 02 give 0x2C, then 2 << 7: 44 + 256 = 300.
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) {
            // Only a fifth byte can get here: FF FF FF FF 0F is exactly 0xFFFFFFFF, while a last
            // byte of 10 would set bit 32.
            if (value > 0xFFFFFFFFu) {
                return ReadResult::Overflow;
            }
            *number = static_cast<std::uint32_t>(value);
            return ReadResult::Whole;
        }
    }
    // The fifth byte still announced another one, so the number is longer than the format allows.
    return ReadResult::Overflow;
}

// Needs at < size, as the kind byte is read unchecked; both callers test it first. The bytes after
// the kind are checked here. record->end is set when the switch runs to its end, but not on the
// early returns, so it may be used only after Whole.
ReadResult ReadRecord(const std::uint8_t *data, std::size_t size, std::size_t at, Record *record) {
    record->kind = data[at++];
    record->number = 0;
    ReadResult result = ReadResult::Whole;
    switch (record->kind) {
    case PUMPS:
        result = ReadNumber(data, size, &at, &record->number);
        // Next takes one off the count for the pump it hands out at once, so a count of 0 would
        // wrap to a run of over four thousand million pumps.
        if (result == ReadResult::Whole && record->number < 2) {
            result = ReadResult::ShortRun;
        }
        break;
    case TICK:
    case SOUND_POSITION:
    case SOUND_STATUS:
        result = ReadNumber(data, size, &at, &record->number);
        break;
    case KEY_DOWN:
    case KEY_UP:
        if (at >= size) {
            return ReadResult::Truncated;
        }
        record->number = data[at++];
        break;
    case HELD_KEY_DOWN:
    case HELD_KEY_UP:
        if (at + 1 >= size) {
            return ReadResult::Truncated;
        }
        // Holder in the high byte, key in the low one, the same layout as Step::value: holder 2
        // with key 0x41 gives 0x0241.
        record->number = std::uint32_t{data[at]} << 8 | data[at + 1];
        at += 2;
        break;
    default:
        // The ranges are tested from the top down. 0xC5 is a tick 5 milliseconds on, 0xA3 is 2 + 3
        // = 5 pumps. Whatever is left above SOUND_BACK is unknown; merged frames and kinds without
        // a number pass with number 0.
        if (record->kind >= TICK_SHORT) {
            record->number = record->kind - TICK_SHORT;
        } else if (record->kind >= PUMPS_SHORT && record->kind <= PUMPS_SHORT_LAST) {
            record->number = PUMPS_SHORT_MIN + (record->kind - PUMPS_SHORT);
        } else if (record->kind > SOUND_BACK) {
            return ReadResult::Unknown;
        }
        break;
    }
    record->end = at;
    return result;
}

std::string Describe(ReadResult result, std::uint8_t kind, std::size_t at, std::uint64_t frames) {
    char line[160];
    switch (result) {
    case ReadResult::Truncated:
        std::snprintf(line, sizeof line, "truncated inside a record at byte %zu (after frame %llu)",
                      at, static_cast<unsigned long long>(frames));
        break;
    case ReadResult::Overflow:
        std::snprintf(line, sizeof line,
                      "corrupt: a %s over 32 bits at byte %zu (after frame %llu)",
                      kind == PUMPS  ? "run length"
                      : kind == TICK ? "tick difference"
                                     : "sound buffer's number",
                      at, static_cast<unsigned long long>(frames));
        break;
    case ReadResult::ShortRun:
        std::snprintf(line, sizeof line,
                      "corrupt: a run of fewer than two pumps at byte %zu (after frame %llu)", at,
                      static_cast<unsigned long long>(frames));
        break;
    default:
        std::snprintf(line, sizeof line,
                      "corrupt: unknown record 0x%02X at byte %zu (after frame %llu)", kind, at,
                      static_cast<unsigned long long>(frames));
        break;
    }
    return line;
}

// The low 7 bits go first, with the top bit set while more follow: 300 becomes AC 02. Zero still
// takes one byte, and 32 bits take at most five.
void PutNumber(std::vector<std::uint8_t> &bytes, std::uint32_t number) {
    while (number >= 0x80) {
        bytes.push_back(static_cast<std::uint8_t>(number | 0x80));
        number >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(number));
}

// Moves the sign to the lowest bit so that small steps back stay short: -1 becomes 1, 1 becomes 2,
// -5 becomes 9. Plain two's complement would need five bytes for each negative difference.
std::uint32_t ZigZag(std::uint32_t difference) {
    const auto signedDifference = static_cast<std::int32_t>(difference);
    return (difference << 1) ^ static_cast<std::uint32_t>(signedDifference >> 31);
}

// Undoes ZigZag: 9 gives 4 with all bits flipped, which is -5 in 32 bits.
std::uint32_t UnZigZag(std::uint32_t coded) {
    return (coded >> 1) ^ (0u - (coded & 1));
}

// The kind for steps whose value, if any, is a yes or no folded into the kind byte. TakeScreen is
// the default, so a new StepKind needs a case of its own here or in RecordingWriter::Add, or it
// would be recorded as TAKE_SCREEN.
std::uint8_t InputKind(const Step &step) {
    switch (step.kind) {
    case StepKind::Wait:
        return step.value != 0 ? WAIT_INPUT : WAIT_EMPTY;
    case StepKind::Owned:
        return step.value != 0 ? OWNED : NOT_OWNED;
    case StepKind::Activate:
        return step.value != 0 ? MINIMISED : ACTIVE;
    case StepKind::Close:
        return CLOSE;
    case StepKind::Cursor:
        return CURSOR;
    case StepKind::LoseSurfaces:
        return LOSE_SURFACES;
    case StepKind::SoundDevice:
        return step.value != 0 ? SOUND_DEVICE : NO_SOUND_DEVICE;
    case StepKind::SoundLost:
        return SOUND_LOST;
    case StepKind::SoundBack:
        return SOUND_BACK;
    default:
        return TAKE_SCREEN;
    }
}

} // namespace

// Relies on the order of StepKind: answers stand before KeyDown, inputs from it onwards.
bool IsInput(StepKind kind) {
    return kind >= StepKind::KeyDown;
}

// Numbers are stored low byte first. A build version of 5 characters gives 8 + 2 + 1 + 5 + 8 = 24
// bytes.
std::vector<std::uint8_t> RecordingHeader(const std::string &buildVersion,
                                          std::uint64_t assetsHash) {
    std::vector<std::uint8_t> header(RECORDING_MAGIC, RECORDING_MAGIC + sizeof RECORDING_MAGIC);
    header.push_back(RECORDING_VERSION & 0xFF);
    header.push_back(RECORDING_VERSION >> 8);
    const std::size_t length = std::min(buildVersion.size(), RECORDING_BUILD_VERSION_MAX);
    header.push_back(static_cast<std::uint8_t>(length));
    header.insert(header.end(), buildVersion.begin(),
                  buildVersion.begin() + static_cast<std::ptrdiff_t>(length));
    for (int shift = 0; shift < 64; shift += 8) {
        header.push_back(static_cast<std::uint8_t>(assetsHash >> shift));
    }
    return header;
}

// A count of 0 writes nothing, which WriteHeld and the merged frame both rely on. 17 pumps are the
// single byte AF, 18 are 81 12.
void RecordingWriter::WritePumps(std::uint32_t count) {
    if (count == 1) {
        bytes.push_back(PUMP);
    } else if (count >= PUMPS_SHORT_MIN && count <= PUMPS_SHORT_MAX) {
        bytes.push_back(static_cast<std::uint8_t>(PUMPS_SHORT + (count - PUMPS_SHORT_MIN)));
    } else if (count > 1) {
        bytes.push_back(PUMPS);
        PutNumber(bytes, count);
    }
}

void RecordingWriter::WriteTick(std::uint32_t tick) {
    // The subtraction is unsigned, so a tick count that wraps from 0xFFFFFFF0 to 0x10 is still a
    // step of 32, written as E0. A tick earlier than the last one gives a huge difference and
    // takes the zigzag form.
    if (tick - lastTick <= TICK_SHORT_MAX) {
        bytes.push_back(static_cast<std::uint8_t>(TICK_SHORT + (tick - lastTick)));
    } else {
        bytes.push_back(TICK);
        PutNumber(bytes, ZigZag(tick - lastTick));
    }
    lastTick = tick;
}

// Pumps go before the tick because a held tick came after them. Each step that cannot join what is
// held calls this first, which keeps the records in the order of the steps.
void RecordingWriter::WriteHeld() {
    WritePumps(heldPumps);
    heldPumps = 0;
    if (heldTick) {
        WriteTick(heldTickValue);
        heldTick = false;
    }
}

void RecordingWriter::Add(Step step) {
    switch (step.kind) {
    case StepKind::Pump:
        // A pump after a held tick means that no flip completed the frame. The second test settles
        // a full counter before the increment could wrap it to 0.
        if (heldTick || heldPumps == 0xFFFFFFFFu) {
            WriteHeld();
        }
        ++heldPumps;
        return;
    case StepKind::Tick:
        // A tick right after a pump may be the middle of a merged frame.
        if (heldPumps > 0 && !heldTick && step.value - lastTick <= FRAME_DELTA_MAX) {
            heldTick = true;
            heldTickValue = step.value;
            return;
        }
        // No pump is held, a tick is held already, or the difference is over 127, so this tick
        // cannot be part of a merged frame.
        WriteHeld();
        WriteTick(step.value);
        return;
    case StepKind::Flip:
        if (heldTick) {
            // Only the last pump joins the frame; earlier ones become a run of their own. Three
            // pumps, a tick 16 milliseconds on and a flip are written as A0 10.
            WritePumps(heldPumps - 1);
            // The difference is at most 0x7F: it was checked when the tick was held, and lastTick
            // does not change while one is held.
            bytes.push_back(static_cast<std::uint8_t>(heldTickValue - lastTick));
            lastTick = heldTickValue;
            heldPumps = 0;
            heldTick = false;
            return;
        }
        WriteHeld();
        bytes.push_back(FLIP);
        return;
    case StepKind::KeyDown:
    case StepKind::KeyUp: {
        WriteHeld();
        const bool down = step.kind == StepKind::KeyDown;
        // The latest key record may be a release, so pressing the same key again after letting it
        // go also takes one byte. The reader updates its lastKey at the same records, and both
        // start from 0; the two must stay in step.
        if (down && step.value == lastKey) {
            bytes.push_back(KEY_DOWN_AGAIN);
            return;
        }
        lastKey = step.value;
        const std::uint32_t holder = (step.value >> 8) & 0xFF;
        if (holder == 0) {
            bytes.push_back(down ? KEY_DOWN : KEY_UP);
        } else {
            bytes.push_back(down ? HELD_KEY_DOWN : HELD_KEY_UP);
            bytes.push_back(static_cast<std::uint8_t>(holder));
        }
        bytes.push_back(static_cast<std::uint8_t>(step.value));
        return;
    }
    case StepKind::SoundPosition:
    case StepKind::SoundStatus:
        WriteHeld();
        bytes.push_back(step.kind == StepKind::SoundPosition ? SOUND_POSITION : SOUND_STATUS);
        PutNumber(bytes, step.value);
        return;
    default:
        WriteHeld();
        bytes.push_back(InputKind(step));
        return;
    }
}

// Without this call, trailing pumps and a tick after them would never reach Bytes().
void RecordingWriter::Finish() {
    WriteHeld();
}

// Next may be called only after this has returned true, since it decodes without checking. The
// reader keeps the pointer and does not copy the records.
bool RecordingReader::Open(const std::uint8_t *bytes, std::size_t length, std::uint64_t assetsHash,
                           std::string *error) {
    data = bytes;
    size = length;
    // An empty file may come with no bytes at all to point at.
    const std::size_t magicBytes = std::min(size, sizeof RECORDING_MAGIC);
    // Only the bytes present are compared, so a file cut off inside the magic is reported as
    // truncated, not as something else.
    if (magicBytes > 0 && std::memcmp(data, RECORDING_MAGIC, magicBytes) != 0) {
        *error = "not a Brinto recording (it does not start with BRINTREC)";
        return false;
    }
    if (size > RECORDING_SIZE_MAX) {
        *error = "too large for a recording (over 64 MiB)";
        return false;
    }
    if (size < HEADER_FIXED + 1) {
        *error = "truncated in the header";
        return false;
    }
    const unsigned version = data[8] | (unsigned{data[9]} << 8);
    if (version != RECORDING_VERSION) {
        *error = "recording format version " + std::to_string(version) +
                 ", but this build reads version " + std::to_string(RECORDING_VERSION);
        return false;
    }
    const std::size_t versionLength = data[HEADER_FIXED];
    const std::size_t hashAt = HEADER_FIXED + 1 + versionLength;
    // The length byte allows up to 255, so the end of the hash is checked before the version text
    // is copied out.
    if (size < hashAt + 8) {
        *error = "truncated in the header";
        return false;
    }
    buildVersion.assign(reinterpret_cast<const char *>(data + HEADER_FIXED + 1), versionLength);
    // The text goes into an error message below, so it must be 1 to 32 characters from 0x20 to
    // 0x7E.
    bool printable = versionLength > 0 && versionLength <= RECORDING_BUILD_VERSION_MAX;
    for (char c : buildVersion) {
        printable = printable && c >= 0x20 && c < 0x7F;
    }
    if (!printable) {
        *error = "corrupt header: the build's version is not a short line of text";
        return false;
    }
    std::uint64_t recordedHash = 0;
    for (int i = 0; i < 8; ++i) {
        recordedHash |= std::uint64_t{data[hashAt + static_cast<std::size_t>(i)]} << (8 * i);
    }
    if (recordedHash != assetsHash) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "made by " BRINTO_GAME_FILE
                      " %s with other assets (hash %016llx, this build's %016llx)",
                      buildVersion.c_str(), static_cast<unsigned long long>(recordedHash),
                      static_cast<unsigned long long>(assetsHash));
        *error = line;
        return false;
    }
    bodyStart = hashAt + 8;
    framesHeld = 0;
    // A dry run over the whole body. Each whole record takes at least one byte, so the loop ends,
    // and the flips counted on the way give framesHeld.
    for (std::size_t record = bodyStart; record < size;) {
        Record read;
        const ReadResult result = ReadRecord(data, size, record, &read);
        if (result != ReadResult::Whole) {
            *error = Describe(result, read.kind, record, framesHeld);
            return false;
        }
        if (read.kind <= FRAME_DELTA_MAX || read.kind == FLIP) {
            ++framesHeld;
        }
        record = read.end;
    }
    // Back to the first record, with tick and lastKey at the values a new writer starts from,
    // since the records hold differences from them.
    at = bodyStart;
    tick = 0;
    lastKey = 0;
    pumpsLeft = 0;
    frameParts = 0;
    framesGiven = 0;
    return true;
}

// One record can stand for several steps, so whatever is left of the last one is handed out before
// another is read.
bool RecordingReader::Next(Step *step) {
    if (pumpsLeft > 0) {
        --pumpsLeft;
        *step = {StepKind::Pump};
        return true;
    }
    if (frameParts > 0) {
        --frameParts;
        // frameParts goes from 2 to 1 for the tick and from 1 to 0 for the flip. The pump was
        // given when the record was read.
        if (frameParts == 1) {
            tick += frameDelta;
            *step = {StepKind::Tick, tick};
        } else {
            ++framesGiven;
            *step = {StepKind::Flip};
        }
        return true;
    }
    if (at >= size) {
        return false;
    }
    Record read;
    // The result needs no check, as Open has already decoded each record of these bytes.
    ReadRecord(data, size, at, &read);
    at = read.end;
    if (read.kind <= FRAME_DELTA_MAX) {
        frameDelta = read.kind;
        frameParts = 2;
        *step = {StepKind::Pump};
        return true;
    }
    switch (read.kind) {
    case PUMP:
        *step = {StepKind::Pump};
        break;
    case PUMPS:
        // The first pump of the run is handed out now, the rest by the test at the top of later
        // calls.
        pumpsLeft = read.number - 1;
        *step = {StepKind::Pump};
        break;
    case TICK:
        // A step back arrives as a large unsigned number, and the addition wraps to the earlier
        // tick.
        tick += UnZigZag(read.number);
        *step = {StepKind::Tick, tick};
        break;
    case KEY_DOWN_AGAIN:
        *step = {StepKind::KeyDown, lastKey};
        break;
    case FLIP:
        ++framesGiven;
        *step = {StepKind::Flip};
        break;
    case WAIT_EMPTY:
    case WAIT_INPUT:
        *step = {StepKind::Wait, read.kind == WAIT_INPUT ? 1u : 0u};
        break;
    case NOT_OWNED:
    case OWNED:
        *step = {StepKind::Owned, read.kind == OWNED ? 1u : 0u};
        break;
    case KEY_DOWN:
    case HELD_KEY_DOWN:
        // KEY_DOWN holds the key alone, which equals holder 0 in the high byte, so both forms give
        // a complete value.
        lastKey = read.number;
        *step = {StepKind::KeyDown, read.number};
        break;
    case KEY_UP:
    case HELD_KEY_UP:
        lastKey = read.number;
        *step = {StepKind::KeyUp, read.number};
        break;
    case ACTIVE:
    case MINIMISED:
        *step = {StepKind::Activate, read.kind == MINIMISED ? 1u : 0u};
        break;
    case CLOSE:
        *step = {StepKind::Close};
        break;
    case CURSOR:
        *step = {StepKind::Cursor};
        break;
    case LOSE_SURFACES:
        *step = {StepKind::LoseSurfaces};
        break;
    case TAKE_SCREEN:
        *step = {StepKind::TakeScreen};
        break;
    case NO_SOUND_DEVICE:
    case SOUND_DEVICE:
        *step = {StepKind::SoundDevice, read.kind == SOUND_DEVICE ? 1u : 0u};
        break;
    case SOUND_POSITION:
        *step = {StepKind::SoundPosition, read.number};
        break;
    case SOUND_STATUS:
        *step = {StepKind::SoundStatus, read.number};
        break;
    case SOUND_LOST:
        *step = {StepKind::SoundLost};
        break;
    case SOUND_BACK:
        *step = {StepKind::SoundBack};
        break;
    default:
        // Only the two short ranges get here, the unassigned values having been refused by Open.
        // A0 gives one pump now and leaves one.
        if (read.kind >= TICK_SHORT) {
            tick += read.number;
            *step = {StepKind::Tick, tick};
        } else {
            pumpsLeft = read.number - 1;
            *step = {StepKind::Pump};
        }
        break;
    }
    return true;
}

} // namespace host
