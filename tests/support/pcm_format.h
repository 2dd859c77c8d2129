// What a test fills in for a sound buffer, as a game does: the PCM format (its block
// size and byte rate worked out from the channels, bits and rate), the buffer's
// description, and a lock of its bytes in both parts.
#pragma once

#include <windows.h>
#include <dsound.h>

inline WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// A buffer of `bytes` made with `caps`, in `*format`, which must outlive the creation.
inline DSBUFFERDESC BufferDescription(DWORD caps, DWORD bytes, WAVEFORMATEX *format) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = caps;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    return desc;
}

// Both parts of a lock, as Lock gives them back.
struct LockedParts {
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    LPVOID part2 = nullptr;
    DWORD bytes2 = 0;
};

inline HRESULT LockParts(IDirectSoundBuffer *buffer, DWORD offset, DWORD bytes,
                         LockedParts *parts) {
    return buffer->Lock(offset, bytes, &parts->part1, &parts->bytes1, &parts->part2, &parts->bytes2,
                        0);
}

inline HRESULT UnlockParts(IDirectSoundBuffer *buffer, const LockedParts &parts) {
    return buffer->Unlock(parts.part1, parts.bytes1, parts.part2, parts.bytes2);
}
