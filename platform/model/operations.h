// Every platform operation a test can fail, hook or find in the call log, named once:
// the platform passes an `Op` to the call control, and its name (the function or
// method name, as tests give it) comes from this list alone.
#pragma once

#include <cstdint>

// The list, by family. Each entry is the operation's name as it is spelt in C++.
#define BRINTO_PLATFORM_OPERATIONS(X)                                                              \
    /* USER */                                                                                     \
    X(RegisterClassA)                                                                              \
    X(CreateWindowExA)                                                                             \
    X(ShowWindow)                                                                                  \
    X(UpdateWindow)                                                                                \
    X(SetFocus)                                                                                    \
    X(DestroyWindow)                                                                               \
    X(DefWindowProcA)                                                                              \
    X(PeekMessageA)                                                                                \
    X(GetMessageA)                                                                                 \
    X(TranslateMessage)                                                                            \
    X(DispatchMessageA)                                                                            \
    X(PostMessageA)                                                                                \
    X(PostQuitMessage)                                                                             \
    X(GetAsyncKeyState)                                                                            \
    X(SetCursor)                                                                                   \
    X(LoadIconA)                                                                                   \
    X(LoadCursorA)                                                                                 \
    X(MessageBoxA)                                                                                 \
    X(SetRect)                                                                                     \
    X(wsprintfA)                                                                                   \
    X(LoadImageA)                                                                                  \
    /* KERNEL */                                                                                   \
    X(GetTickCount)                                                                                \
    X(Sleep)                                                                                       \
    X(OutputDebugStringA)                                                                          \
    X(GetModuleHandleA)                                                                            \
    X(FindResourceA)                                                                               \
    X(LoadResource)                                                                                \
    X(LockResource)                                                                                \
    X(SizeofResource)                                                                              \
    X(_lopen)                                                                                      \
    X(_lread)                                                                                      \
    X(_lclose)                                                                                     \
    /* GDI */                                                                                      \
    X(GetStockObject)                                                                              \
    X(CreateCompatibleDC)                                                                          \
    X(SelectObject)                                                                                \
    X(GetObjectA)                                                                                  \
    X(GetDIBColorTable)                                                                            \
    X(DeleteObject)                                                                                \
    X(DeleteDC)                                                                                    \
    X(StretchBlt)                                                                                  \
    X(GetPixel)                                                                                    \
    X(SetPixel)                                                                                    \
    /* DirectDraw: every object */                                                                 \
    X(AddRef)                                                                                      \
    X(Release)                                                                                     \
    /* DirectDraw: the device */                                                                   \
    X(DirectDrawCreateEx)                                                                          \
    X(SetCooperativeLevel)                                                                         \
    X(SetDisplayMode)                                                                              \
    X(CreatePalette)                                                                               \
    X(CreateSurface)                                                                               \
    /* DirectDraw: palettes and surfaces */                                                        \
    X(GetEntries)                                                                                  \
    X(GetAttachedSurface)                                                                          \
    X(GetDC)                                                                                       \
    X(ReleaseDC)                                                                                   \
    X(GetSurfaceDesc)                                                                              \
    X(Lock)                                                                                        \
    X(Unlock)                                                                                      \
    X(Restore)                                                                                     \
    X(SetColorKey)                                                                                 \
    X(SetPalette)                                                                                  \
    X(BltFast)                                                                                     \
    X(Blt)                                                                                         \
    X(Flip)                                                                                        \
    /* DirectSound: the device (SetCooperativeLevel, AddRef and Release as above) */               \
    X(DirectSoundCreate)                                                                           \
    X(CreateSoundBuffer)                                                                           \
    /* DirectSound: buffers (Lock, Unlock and Restore as above) */                                 \
    X(GetCurrentPosition)                                                                          \
    X(GetStatus)                                                                                   \
    X(Play)                                                                                        \
    X(Stop)                                                                                        \
    X(SetCurrentPosition)                                                                          \
    X(SetVolume)                                                                                   \
    X(SetPan)                                                                                      \
    X(SetFrequency)

namespace host {

// Each enumerator takes its value from its place in the list, counting from 0: RegisterClassA is
// 0, CreateWindowExA is 1, and GetTickCount, the first after the 21 USER entries, is 21. An entry
// put in the middle therefore moves the value of each one after it, so a number kept outside the
// program does not survive an edit of the list, while a name does. The one-byte type leaves room
// for 256 entries. Being a scoped enum, it lets names such as Sleep or GetPixel be enumerators
// without clashing with the functions of the same name; they are written Op::Sleep and
// Op::GetPixel.
enum class Op : std::uint8_t {
// Turns one list entry into one enumerator: X(Sleep) becomes "Sleep,". The comma belongs to the
// macro because the entries stand side by side with nothing between them, and C++ accepts the one
// left after the last entry. As the name is used here without # or ##, the preprocessor expands it
// first: a macro in force with exactly the same spelling as an entry would change the enumerator.
// The Windows headers define macros for the spellings without the suffix, such as CreateWindowEx,
// so the entries ending in A are left as they stand.
#define BRINTO_OPERATION_ENUMERATOR(name) name,
    // A name can stand in the list only once, since a second enumerator of the same name does not
    // compile. That is why SetCooperativeLevel, AddRef, Release, Lock, Unlock and Restore serve
    // DirectDraw and DirectSound alike: Op::Lock alone does not tell a surface from a sound
    // buffer. Family headings inside the list must remain block comments, because its lines are
    // joined by backslashes before comments are removed, and a // comment would swallow each entry
    // after it. The helper macro is undefined straight after use, so it does not leak into files
    // that include this header.
    BRINTO_PLATFORM_OPERATIONS(BRINTO_OPERATION_ENUMERATOR)
#undef BRINTO_OPERATION_ENUMERATOR
};

// The operation's name: a static string.
const char *OperationName(Op operation);
// The operation of that name; false when the platform has none of that name.
bool FindOperation(const char *name, Op *operation);

} // namespace host
