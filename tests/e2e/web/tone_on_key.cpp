// A program of its own for the sound checks (the page's, and the Linux program's on a
// sound server): a black 640 x 480 screen and a sound drawn by code (a rising chirp
// under a smooth envelope, 16-bit mono at 22,050 frames a second), played once through
// DirectSound each time P goes down, and looping from L; W makes the program sleep for
// longer than the sound lasts (SLEEP_MS), as a game's long wait. The sound is also
// written as tone.wav in the working folder (the page's is its root), for the checks
// to look for in what is played. A buffer lost with its device writes "tone: lost"
// once; the next P or L restores it, fills it again and plays ("tone: restored"), or
// writes "tone: still lost" while the device is away. Esc ends the program.
#include <windows.h>

#include <ddraw.h>
#include <dsound.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD TONE_RATE = 22050;
constexpr DWORD TONE_FRAMES = TONE_RATE / 5; // 0.2 s
constexpr double LOW_HZ = 300;
constexpr double HIGH_HZ = 3000;
constexpr double AMPLITUDE = 16000;
constexpr double PI = 3.14159265358979323846;
constexpr DWORD SLEEP_MS = 400;

IDirectDraw7 *directDraw = nullptr;
IDirectDrawSurface7 *primary = nullptr;
IDirectSound *sound = nullptr;
IDirectSoundBuffer *tone = nullptr;
bool toneLost = false;

std::vector<std::int16_t> DrawTone() {
    std::vector<std::int16_t> samples(TONE_FRAMES);
    const double seconds = static_cast<double>(TONE_FRAMES) / TONE_RATE;
    for (DWORD i = 0; i < TONE_FRAMES; ++i) {
        const double t = static_cast<double>(i) / TONE_RATE;
        const double phase = 2 * PI * (LOW_HZ * t + (HIGH_HZ - LOW_HZ) * t * t / (2 * seconds));
        const double envelope = std::sin(PI * t / seconds);
        samples[i] = static_cast<std::int16_t>(std::lround(AMPLITUDE * envelope * std::sin(phase)));
    }
    return samples;
}

void PutLittleEndian(std::vector<std::uint8_t> &bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The samples as a canonical RIFF/WAVE file: a fmt chunk of 16 bytes, then the data.
void WriteWave(const std::vector<std::int16_t> &samples, const WAVEFORMATEX &format) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F'};
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    for (const char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, format.wFormatTag, 2);
    PutLittleEndian(bytes, format.nChannels, 2);
    PutLittleEndian(bytes, format.nSamplesPerSec, 4);
    PutLittleEndian(bytes, format.nAvgBytesPerSec, 4);
    PutLittleEndian(bytes, format.nBlockAlign, 2);
    PutLittleEndian(bytes, format.wBitsPerSample, 2);
    for (const char c : {'d', 'a', 't', 'a'}) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    PutLittleEndian(bytes, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    if (std::FILE *file = std::fopen("tone.wav", "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The samples into the whole buffer, with one Lock and Unlock.
bool FillTone(const std::vector<std::int16_t> &samples) {
    void *first = nullptr;
    void *second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    const DWORD bytes = static_cast<DWORD>(samples.size() * sizeof samples[0]);
    if (tone->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0) != DS_OK) {
        return false;
    }
    std::memcpy(first, samples.data(), firstBytes);
    return tone->Unlock(first, firstBytes, second, secondBytes) == DS_OK;
}

bool MakeTone(HWND window) {
    if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK ||
        sound->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = TONE_RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = TONE_RATE * 2;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = TONE_FRAMES * 2;
    desc.lpwfxFormat = &format;
    if (sound->CreateSoundBuffer(&desc, &tone, nullptr) != DS_OK) {
        return false;
    }
    const std::vector<std::int16_t> samples = DrawTone();
    if (!FillTone(samples)) {
        return false;
    }
    WriteWave(samples, format);
    return true;
}

// Plays the tone from its start; a lost buffer is restored and filled again first, as
// a restored buffer's bytes are not to be trusted.
void PlayTone(DWORD flags) {
    tone->SetCurrentPosition(0);
    if (tone->Play(0, 0, flags) != DSERR_BUFFERLOST) {
        return;
    }
    if (tone->Restore() != DS_OK || !FillTone(DrawTone())) {
        OutputDebugStringA("tone: still lost\n");
        return;
    }
    toneLost = false;
    OutputDebugStringA("tone: restored\n");
    tone->SetCurrentPosition(0);
    tone->Play(0, 0, flags);
}

// Writes "tone: lost" when the buffer's status first says so.
void WatchTone() {
    DWORD status = 0;
    if (!toneLost && tone->GetStatus(&status) == DS_OK && (status & DSBSTATUS_BUFFERLOST) != 0) {
        toneLost = true;
        OutputDebugStringA("tone: lost\n");
    }
}

bool MakeScreen(HWND window) {
    if (DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw), IID_IDirectDraw7,
                           nullptr) != DD_OK ||
        directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK ||
        directDraw->SetDisplayMode(640, 480, 8, 0, 0) != DD_OK) {
        return false;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    if (directDraw->CreateSurface(&desc, &primary, nullptr) != DD_OK) {
        return false;
    }
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette *palette = nullptr;
    return directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr) ==
               DD_OK &&
           primary->SetPalette(palette) == DD_OK;
}

LRESULT CALLBACK ToneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if ((lParam & (1 << 30)) != 0) {
            return 0;
        }
        if (wParam == 'P') {
            PlayTone(0);
        } else if (wParam == 'L') {
            PlayTone(DSBPLAY_LOOPING);
        } else if (wParam == 'W') {
            Sleep(SLEEP_MS);
        } else if (wParam == VK_ESCAPE) {
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ToneWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "Tone";
    if (RegisterClassA(&windowClass) == 0) {
        return 1;
    }
    HWND window = CreateWindowExA(0, "Tone", "Tone on P", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, showCommand);
    if (!MakeScreen(window)) {
        OutputDebugStringA("tone: no screen\n");
        return 1;
    }
    if (!MakeTone(window)) {
        OutputDebugStringA("tone: no sound\n");
        return 1;
    }
    OutputDebugStringA("tone: ready\n");
    MSG message;
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return static_cast<int>(message.wParam);
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        WatchTone();
        primary->Flip(nullptr, 0);
    }
}
