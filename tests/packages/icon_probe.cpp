// Asks the Windows shell for a program's icon, as Explorer does, and prints what it
// got: the number of icons, the large icon's size, and its pixels as BGRA rows from
// the top, in hexadecimal.
//   icon_probe.exe PROGRAM.exe
// Exit code 0 when the shell gave a large icon, 1 when it gave none.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_probe PROGRAM.exe\n");
        return 2;
    }
    const UINT count = ExtractIconExA(argv[1], -1, nullptr, nullptr, 0);
    std::printf("icons %u\n", count);
    HICON large = nullptr;
    if (count == 0 || ExtractIconExA(argv[1], 0, &large, nullptr, 1) == 0 || large == nullptr) {
        return 1;
    }
    ICONINFO info{};
    BITMAP bitmap{};
    if (!GetIconInfo(large, &info) || info.hbmColor == nullptr ||
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap) == 0) {
        return 1;
    }
    const int width = bitmap.bmWidth, height = bitmap.bmHeight;
    std::printf("size %d %d\n", width, height);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, info.hbmColor, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) {
        return 1;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            std::printf("%02x", pixels[static_cast<size_t>(y) * width * 4 + x]);
        }
        std::printf("\n");
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(large);
    return 0;
}
