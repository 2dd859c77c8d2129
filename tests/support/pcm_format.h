// The PCM format of a sound buffer, its block size and byte rate worked out from the
// channels, bits and rate, as a game fills one in.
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
