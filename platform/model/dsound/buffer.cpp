// Static sound buffers: the game's bytes through Lock and Unlock (both parts of a
// lock that wraps past the end), play once or looping, the position, status, volume,
// pan and frequency the mixer plays them with, and Restore after the device is lost.
// What the game reads back from the mix (position, status) is an answer from outside.
#include "dsound/objects.h"

#include "replay/answers.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The flags Lock takes; any other bit is refused. They combine, since one replaces the caller's
// offset and the other the caller's count.
constexpr DWORD LOCK_FLAGS = DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER;

// A byte offset as the mixer's fixed-point frame position. The division rounds down to a whole
// frame: with a blockAlign of 4, byte 10 becomes frame 2, which PlayByte reads back as byte 8.
// Widening to 64 bits before the shift keeps the high bits of large frame numbers.
std::uint64_t FramePosition(DWORD byte, DWORD blockAlign) {
    return std::uint64_t{byte / blockAlign} << mixer::POSITION_FRACTION_BITS;
}

} // namespace

// Both copies start as silence: 8-bit PCM is unsigned, so its midpoint is 128, while 16-bit PCM
// rests at 0. `mixed` copies `bytes`, which works because the class declares `bytes` first.
SoundBuffer::SoundBuffer(SoundDevice *device, DWORD caps, const WAVEFORMATEX &format, DWORD size)
    : device(device), caps(caps), format(format), bytes(size, format.wBitsPerSample == 8 ? 128 : 0),
      mixed(bytes) {
    // The voice keeps a raw pointer into `mixed`, so that vector must keep its size for the life
    // of the buffer.
    voice.bytes = mixed.data();
    voice.frames = size / format.nBlockAlign;
    voice.format = {format.nSamplesPerSec, format.nChannels, format.wBitsPerSample};
    voice.frequency = format.nSamplesPerSec;
    // Free gives this reference back; the destructor does not, so a plain delete leaves the
    // device's count as it was.
    device->Hold();
    // Listing comes last: from here on MixSound may read the voice from another thread, so it has
    // to be filled in already.
    const std::lock_guard<std::mutex> lock(soundMutex);
    liveSoundBuffers.push_back(this);
}

// MixSound holds soundMutex for a whole pull, so this waits for a running mix to end. Later pulls
// no longer find the buffer, and only then do `mixed` and `voice` go.
SoundBuffer::~SoundBuffer() {
    const std::lock_guard<std::mutex> lock(soundMutex);
    std::erase(liveSoundBuffers, this);
}

void SoundBuffer::Free() {
    // Copied out first, because the member is gone after the delete.
    SoundDevice *owner = device;
    delete this;
    owner->Drop();
}

// Only addresses are compared and `buffer` is never dereferenced, so a pointer to an object
// already freed simply gives null.
SoundBuffer *FindSoundBuffer(const void *buffer) {
    const std::lock_guard<std::mutex> lock(soundMutex);
    auto it = std::find(liveSoundBuffers.begin(), liveSoundBuffers.end(), buffer);
    return it == liveSoundBuffers.end() ? nullptr : *it;
}

// The shift drops the fraction of a frame, so the answer is always the start of a frame.
DWORD SoundBuffer::PlayByte() const {
    return static_cast<DWORD>(voice.position >> mixer::POSITION_FRACTION_BITS) * format.nBlockAlign;
}

// The mix is pulled as it is heard, so the write cursor is the play cursor. A position
// a replay gives is kept inside the buffer.
HRESULT SoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) {
    HRESULT fault;
    if (Intercept(Op::GetCurrentPosition, this, &fault)) {
        return Record(Op::GetCurrentPosition, this, fault);
    }
    if (playCursor == nullptr && writeCursor == nullptr) {
        return Record(Op::GetCurrentPosition, this, DSERR_INVALIDPARAM);
    }
    DWORD live;
    {
        const std::lock_guard<std::mutex> lock(soundMutex);
        live = PlayByte();
    }
    // The modulo wraps an answer past the end: 1010 in a buffer of 1000 bytes becomes 10. It needs
    // a size above 0, which CreateSoundBuffer's minimum ensures.
    const DWORD position = AnswerSoundPosition(live) % static_cast<DWORD>(bytes.size());
    if (playCursor != nullptr) {
        *playCursor = position;
    }
    if (writeCursor != nullptr) {
        *writeCursor = position;
    }
    return Record(Op::GetCurrentPosition, this, DS_OK);
}

HRESULT SoundBuffer::GetStatus(LPDWORD status) {
    HRESULT fault;
    if (Intercept(Op::GetStatus, this, &fault)) {
        return Record(Op::GetStatus, this, fault);
    }
    if (status == nullptr) {
        return Record(Op::GetStatus, this, DSERR_INVALIDPARAM);
    }
    DWORD live = 0;
    {
        const std::lock_guard<std::mutex> lock(soundMutex);
        // Loss is reported alone, ahead of playing. Looping shows only while the voice plays,
        // since Stop leaves voice.looping set.
        if (lost) {
            live = DSBSTATUS_BUFFERLOST;
        } else if (voice.playing) {
            live = DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0);
        }
    }
    *status =
        AnswerSoundStatus(live) & (DSBSTATUS_PLAYING | DSBSTATUS_BUFFERLOST | DSBSTATUS_LOOPING);
    return Record(Op::GetStatus, this, DS_OK);
}

// A lock that runs past the end goes on from the start in its second part; a caller
// that gives no second part gets the first alone.
HRESULT SoundBuffer::Lock(DWORD offset, DWORD count, LPVOID *part1, LPDWORD bytes1, LPVOID *part2,
                          LPDWORD bytes2, DWORD flags) {
    // Cleared before anything can fail, so every refusal below leaves the caller with null parts
    // and zero counts.
    if (part1 != nullptr) {
        *part1 = nullptr;
    }
    if (bytes1 != nullptr) {
        *bytes1 = 0;
    }
    if (part2 != nullptr) {
        *part2 = nullptr;
    }
    if (bytes2 != nullptr) {
        *bytes2 = 0;
    }
    HRESULT fault;
    if (Intercept(Op::Lock, this, &fault)) {
        return Record(Op::Lock, this, fault);
    }
    if (part1 == nullptr || bytes1 == nullptr || (flags & ~LOCK_FLAGS) != 0) {
        return Record(Op::Lock, this, DSERR_INVALIDPARAM);
    }
    if (lost) {
        return Record(Op::Lock, this, DSERR_BUFFERLOST);
    }
    if (locked) {
        return Record(Op::Lock, this, DSERR_INVALIDCALL);
    }
    const auto size = static_cast<DWORD>(bytes.size());
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        DWORD live;
        {
            const std::lock_guard<std::mutex> lock(soundMutex);
            live = PlayByte();
        }
        offset = AnswerSoundPosition(live) % size;
    }
    if (flags & DSBLOCK_ENTIREBUFFER) {
        count = size;
    }
    // Checked after the flags have replaced offset and count. Keeping count within size also means
    // a wrapped second part ends at or before `offset`, so the two parts never overlap.
    if (offset >= size || count == 0 || count > size) {
        return Record(Op::Lock, this, DSERR_INVALIDPARAM);
    }
    lockedPart1 = bytes.data() + offset;
    // With size 1000, offset 900 and count 300, the first part is 100 bytes at 900 and the second
    // 200 bytes at 0. Without a second part the lock still succeeds, and *bytes1 tells the caller
    // that only 100 were given.
    lockedBytes1 = std::min(count, size - offset);
    const bool secondGiven = part2 != nullptr && bytes2 != nullptr;
    lockedPart2 = secondGiven && count > lockedBytes1 ? bytes.data() : nullptr;
    lockedBytes2 = lockedPart2 != nullptr ? count - lockedBytes1 : 0;
    *part1 = lockedPart1;
    *bytes1 = lockedBytes1;
    if (secondGiven) {
        *part2 = lockedPart2;
        *bytes2 = lockedBytes2;
    }
    locked = true;
    return Record(Op::Lock, this, DS_OK);
}

// Hands the bytes written (no more than were locked, in the parts locked) to the mixer.
HRESULT SoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    HRESULT fault;
    if (Intercept(Op::Unlock, this, &fault)) {
        return Record(Op::Unlock, this, fault);
    }
    if (!locked) {
        return Record(Op::Unlock, this, DSERR_INVALIDCALL);
    }
    // The pointers must be the ones Lock gave, though fewer bytes may be handed back. part2 is
    // ignored when bytes2 is 0. A refusal leaves the buffer locked, so Unlock can be called again.
    if (part1 != lockedPart1 || bytes1 > lockedBytes1 ||
        (bytes2 > 0 && (part2 != lockedPart2 || bytes2 > lockedBytes2))) {
        return Record(Op::Unlock, this, DSERR_INVALIDPARAM);
    }
    {
        const std::lock_guard<std::mutex> lock(soundMutex);
        // `bytes` and `mixed` have the same size, so one offset serves both; a second part always
        // starts at 0.
        const std::size_t first = lockedPart1 - bytes.data();
        std::memcpy(mixed.data() + first, lockedPart1, bytes1);
        if (bytes2 > 0) {
            std::memcpy(mixed.data(), lockedPart2, bytes2);
        }
    }
    locked = false;
    lockedPart1 = lockedPart2 = nullptr;
    lockedBytes1 = lockedBytes2 = 0;
    return Record(Op::Unlock, this, DS_OK);
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    HRESULT fault;
    if (Intercept(Op::Play, this, &fault)) {
        return Record(Op::Play, this, fault);
    }
    if (reserved != 0 || priority != 0 || (flags & ~DWORD{DSBPLAY_LOOPING}) != 0) {
        return Record(Op::Play, this, DSERR_INVALIDPARAM);
    }
    if (lost) {
        return Record(Op::Play, this, DSERR_BUFFERLOST);
    }
    // The level stays 0 until SetCooperativeLevel succeeds, so that call has to come before the
    // first Play.
    if (device->level == 0) {
        return Record(Op::Play, this, DSERR_PRIOLEVELNEEDED);
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    // The position is left alone: Play goes on from where Stop left it, and on a playing buffer it
    // changes only the looping.
    voice.playing = true;
    voice.looping = (flags & DSBPLAY_LOOPING) != 0;
    return Record(Op::Play, this, DS_OK);
}

HRESULT SoundBuffer::Stop() {
    HRESULT fault;
    if (Intercept(Op::Stop, this, &fault)) {
        return Record(Op::Stop, this, fault);
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    voice.playing = false;
    return Record(Op::Stop, this, DS_OK);
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
    HRESULT fault;
    if (Intercept(Op::SetCurrentPosition, this, &fault)) {
        return Record(Op::SetCurrentPosition, this, fault);
    }
    if (position >= bytes.size()) {
        return Record(Op::SetCurrentPosition, this, DSERR_INVALIDPARAM);
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    voice.position = FramePosition(position, format.nBlockAlign);
    return Record(Op::SetCurrentPosition, this, DS_OK);
}

// A control the buffer was made with, set to a value in its range.
template <typename Apply>
HRESULT SoundBuffer::SetControl(Op operation, DWORD control, bool inRange, Apply apply) {
    HRESULT fault;
    if (Intercept(operation, this, &fault)) {
        return Record(operation, this, fault);
    }
    // Tested before the range, so a bad value for a control the buffer lacks gives
    // DSERR_CONTROLUNAVAIL.
    if (!(caps & control)) {
        return Record(operation, this, DSERR_CONTROLUNAVAIL);
    }
    if (!inRange) {
        return Record(operation, this, DSERR_INVALIDPARAM);
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    // Runs under soundMutex and before the return, so the setters' lambdas can write the voice and
    // capture their arguments by reference.
    apply();
    return Record(operation, this, DS_OK);
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
    return SetControl(Op::SetVolume, DSBCAPS_CTRLVOLUME,
                      volume >= DSBVOLUME_MIN && volume <= DSBVOLUME_MAX,
                      [&] { voice.volume = volume; });
}

HRESULT SoundBuffer::SetPan(LONG pan) {
    return SetControl(Op::SetPan, DSBCAPS_CTRLPAN, pan >= DSBPAN_LEFT && pan <= DSBPAN_RIGHT,
                      [&] { voice.pan = pan; });
}

// DSBFREQUENCY_ORIGINAL plays the buffer at its own rate again.
HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
    // The constant is 0, below DSBFREQUENCY_MIN, so it has to be let past the range check by name.
    const bool original = frequency == DSBFREQUENCY_ORIGINAL;
    return SetControl(Op::SetFrequency, DSBCAPS_CTRLFREQUENCY,
                      original || (frequency >= DSBFREQUENCY_MIN && frequency <= DSBFREQUENCY_MAX),
                      [&] { voice.frequency = original ? format.nSamplesPerSec : frequency; });
}

// A lost buffer comes back, its bytes kept, once the device has returned.
HRESULT SoundBuffer::Restore() {
    HRESULT fault;
    if (Intercept(Op::Restore, this, &fault)) {
        return Record(Op::Restore, this, fault);
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    if (lost && !soundPresent) {
        return Record(Op::Restore, this, DSERR_BUFFERLOST);
    }
    // Only the mark is cleared. LoseSound stopped the voice, so the game must call Play again, and
    // it resumes at the old position. A buffer that was not lost succeeds unchanged.
    lost = false;
    return Record(Op::Restore, this, DS_OK);
}

} // namespace host
