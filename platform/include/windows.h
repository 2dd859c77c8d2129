// The Win32 subset the game uses, declared for the host platform layer: base types,
// handles, USER (windows, messages, keys), KERNEL (time, debugger output, modules,
// resources, files) and GDI (bitmaps, device contexts, pixels), with the platform's
// published values and the x86_64 layout of every structure.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define WINAPIV
#define CALLBACK
#define FAR
#define VOID void

typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits: the platform's DWORD is an unsigned long, which is 64 bits wide on 64-bit
// Linux and macOS and would break the structure layouts below.
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int BOOL;
typedef char CHAR;
typedef short SHORT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
// As wide as a pointer, so that an address survives a cast to it. WPARAM, LPARAM and LRESULT need
// the same, as messages may carry pointers.
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef void *LPVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
// Signed, so a failure, which has the top bit set, is negative.
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void *HANDLE;
typedef void *HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef int HFILE;
// Gives each handle kind a pointer to its own incomplete struct, so passing an HDC where an HWND
// is expected does not compile. Each still converts to void *, which lets HBITMAP and HBRUSH go
// where HGDIOBJ is asked for; the way back needs a cast.
#define BRINTO_DECLARE_HANDLE(name)                                                                \
    struct name##__;                                                                               \
    typedef struct name##__ *name
BRINTO_DECLARE_HANDLE(HWND);
BRINTO_DECLARE_HANDLE(HINSTANCE);
BRINTO_DECLARE_HANDLE(HDC);
BRINTO_DECLARE_HANDLE(HBITMAP);
BRINTO_DECLARE_HANDLE(HBRUSH);
BRINTO_DECLARE_HANDLE(HICON);
BRINTO_DECLARE_HANDLE(HMENU);
BRINTO_DECLARE_HANDLE(HRSRC);
#undef BRINTO_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL nullptr
#endif

// Results.
#define S_OK ((HRESULT)0)
// The literal is unsigned; the cast turns it into the negative value that a test for failure
// (below 0) relies on.
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)

// Words and colours.
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
// Bits 16 to 31: for 0x00020001 this gives 2 and LOWORD gives 1. On 64-bit builds the bits above
// are dropped.
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
// Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each part is cut to 8 bits.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
// Cannot equal an RGB() result, whose top byte is 0.
#define CLR_INVALID 0xFFFFFFFF

// Resource names and types: a small integer in place of a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True when the "pointer" is below 65536 and so a number. Test it before reading a name as text; a
// null pointer also answers true.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_RCDATA MAKEINTRESOURCE(10)
// The same number as IDC_ARROW; the loading function, LoadIconA or LoadCursorA, tells them apart.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)

// By the platform's convention right and bottom lie just outside, so the width is right - left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT *LPRECT;

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG *LPMSG;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// Red comes first here, blue first in RGBQUAD: convert between the two field by field, not by
// copying bytes.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
typedef PALETTEENTRY *LPPALETTEENTRY;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included, so it can exceed the width times the pixel
    // size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Rows of the bitmap it describes are padded to 4 bytes: 5 pixels of 8 bits take 8. A positive
// biHeight means the bottom row comes first.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 means the full table for the depth, 256 colours at 8 bits.
    DWORD biClrUsed;
    DWORD biClrImportant;
};

#pragma pack(push, 2)
// Packed to 2 because the file has bfSize right after bfType, at offset 2; natural alignment would
// move it to 4 and make the size 16.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

// The layouts of 64-bit Windows; those with pointers in them hold where pointers
// are 64-bit (not in the 32-bit web build).
static_assert(sizeof(RECT) == 16);
// With 8-byte pointers: 8 + 4 + 4 of padding + 8 + 8 + 4 + 8, and 4 of padding at the end, is 48.
static_assert(sizeof(void *) != 8 || (sizeof(MSG) == 48));
static_assert(sizeof(void *) != 8 || (sizeof(WNDCLASSA) == 72));
static_assert(sizeof(void *) != 8 || (sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24));
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(RGBQUAD) == 4 && sizeof(PALETTEENTRY) == 4);

// Compression of a device-independent bitmap.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2

// Messages.
#define WM_DESTROY 0x0002
// The low word of wParam is the activation state; the high word is nonzero when the window is
// minimised.
#define WM_ACTIVATE 0x0006
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SETCURSOR 0x0020
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WA_ACTIVE 1

// Virtual-key codes.
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F12 0x7B
// Further keys the backends report; F10 the backends keep for a picture of the screen.
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
// The function keys run on from here without a gap, F12 being 0x70 + 11; the controls table counts
// on that.
#define VK_F1 0x70
#define VK_F10 0x79
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Window and class styles, show commands, peek options.
#define WS_OVERLAPPEDWINDOW 0x00CF0000
#define WS_EX_TOPMOST 0x00000008
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_MINIMIZE 6
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Message boxes.
#define MB_OK 0x00000000
#define IDOK 1

// Images and GDI.
#define IMAGE_BITMAP 0
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000
#define WHITE_BRUSH 0
#define SRCCOPY 0x00CC0020

// Files.
#define OF_READ 0x00000000
// -1 rather than 0, since 0 can be a valid file handle.
#define HFILE_ERROR ((HFILE)-1)

extern "C" {

// USER
ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI UpdateWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
BOOL WINAPI DestroyWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for a message, unlike PeekMessageA, and returns 0 for WM_QUIT, which ends a message loop.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG *msg);
LRESULT WINAPI DispatchMessageA(const MSG *msg);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// The top bit, set while the key is down, makes the result negative; the lowest tells of a press
// since the last query.
SHORT WINAPI GetAsyncKeyState(int vk);
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
int WINAPI MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);
// Takes no buffer size: the caller must provide enough room.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);

// KERNEL
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
void WINAPI OutputDebugStringA(LPCSTR text);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
// The first step to a resource's bytes: LoadResource takes this result, LockResource turns that
// into a pointer, and SizeofResource gives the length.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
HFILE WINAPI _lopen(LPCSTR path, int mode);
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes);
HFILE WINAPI _lclose(HFILE file);

// GDI
HGDIOBJ WINAPI GetStockObject(int object);
HDC WINAPI CreateCompatibleDC(HDC dc);
// Returns the object selected before; put it back before deleting the new one or the DC.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD *colors);
BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL WINAPI DeleteObject(HGDIOBJ object);
BOOL WINAPI DeleteDC(HDC dc);

// The program's entry, defined by the program and called by the host's main.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

} // extern "C"
