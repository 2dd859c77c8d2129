// read_bitmaps OUTPUT [CASE...]: reads every case of the bitmap corpus (cases.txt in the current
// directory) the way the game would meet it, and writes one line per case and source:
// LoadImageA from the file NAME.bmp and, for the cases marked so, from the bitmap
// resource NAME (upper case) of this program; accepted or refused, the size and depth
// GetObjectA reports, the colour table the DIB section holds and every pixel through
// GetPixel on a memory DC; then the palette DDLoadPalette builds from both, and a few
// loads scaled by LoadImageA itself. The cases named after OUTPUT are not loaded from
// their files ("not run"): those a platform's own reader is known to fall over on.
// The same source builds for both platforms.
#include "bitmaps/palette.h"

#include <windows.h>
#include <ddraw.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs of equal values as VALUE or VALUE*COUNT, space-separated.
class Runs {
  public:
    void Add(unsigned long value) {
        if (count_ > 0 && value == value_) {
            ++count_;
            return;
        }
        Flush();
        value_ = value;
        count_ = 1;
    }
    std::string Text() {
        Flush();
        return text_;
    }

  private:
    void Flush() {
        if (count_ == 0) {
            return;
        }
        char item[32];
        if (count_ == 1) {
            std::snprintf(item, sizeof item, "%s%lx", text_.empty() ? "" : " ", value_);
        } else {
            std::snprintf(item, sizeof item, "%s%lx*%lu", text_.empty() ? "" : " ", value_, count_);
        }
        text_ += item;
        count_ = 0;
    }

    std::string text_;
    unsigned long value_ = 0;
    unsigned long count_ = 0;
};

// "refused", or "W x H, depth, colour table, pixels" of a loaded bitmap.
std::string Describe(HANDLE image) {
    if (image == nullptr) {
        return "refused";
    }
    BITMAP measures{};
    if (GetObjectA(image, sizeof measures, &measures) != sizeof measures) {
        return "no measures";
    }
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, image);
    RGBQUAD table[256] = {};
    const UINT entries = GetDIBColorTable(dc, 0, 256, table);
    Runs colors;
    for (UINT i = 0; i < entries; ++i) {
        colors.Add((static_cast<unsigned long>(table[i].rgbRed) << 16) |
                   (static_cast<unsigned long>(table[i].rgbGreen) << 8) | table[i].rgbBlue);
    }
    Runs pixels;
    for (int y = 0; y < measures.bmHeight; ++y) {
        for (int x = 0; x < measures.bmWidth; ++x) {
            pixels.Add(GetPixel(dc, x, y));
        }
    }
    DeleteDC(dc);
    std::ostringstream line;
    line << measures.bmWidth << 'x' << measures.bmHeight << ' ' << measures.bmBitsPixel
         << "bpp\ttable " << entries << ": " << colors.Text() << "\tpixels " << pixels.Text();
    return line.str();
}

std::string Load(const std::string &name, bool fromFile, int width, int height) {
    HANDLE image = fromFile ? LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, width, height,
                                         LR_CREATEDIBSECTION | LR_LOADFROMFILE)
                            : LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP,
                                         width, height, LR_CREATEDIBSECTION);
    std::string text = Describe(image);
    if (image != nullptr) {
        DeleteObject(image);
    }
    return text;
}

std::string Palette(LPDIRECTDRAW7 directDraw, const std::string &name) {
    LPDIRECTDRAWPALETTE palette = DDLoadPalette(directDraw, name.c_str());
    if (palette == nullptr) {
        return "no palette";
    }
    PALETTEENTRY entries[256] = {};
    HRESULT result = palette->GetEntries(0, 0, 256, entries);
    palette->Release();
    if (result != DD_OK) {
        return "no entries";
    }
    // Entries 0 and 255 are left out: at the normal cooperative level DirectDraw reports
    // them as the black and white it reserves. The rest as one 64-bit FNV-1a hash of
    // red, green, blue, flags.
    unsigned long long hash = 14695981039346656037ull;
    for (int i = 1; i < 255; ++i) {
        for (BYTE byte :
             {entries[i].peRed, entries[i].peGreen, entries[i].peBlue, entries[i].peFlags}) {
            hash = (hash ^ byte) * 1099511628211ull;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "palette %016llx", hash);
    return text;
}

std::string Upper(std::string text) {
    for (char &c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Loads scaled by LoadImageA: a case and the sizes it is asked for.
struct Scaled {
    const char *name;
    int width;
    int height;
};
constexpr Scaled SCALED[] = {
    {"rgb1_bottom_up", 14, 10}, {"rgb1_bottom_up", 4, 3},    {"rgb4_bottom_up", 14, 10},
    {"rgb4_bottom_up", 4, 3},   {"rgb8_bottom_up", 14, 10},  {"rgb8_bottom_up", 4, 3},
    {"rgb8_bottom_up", 11, 2},  {"rgb24_bottom_up", 14, 10}, {"rgb24_bottom_up", 4, 3},
    {"rgb32_bottom_up", 9, 7},  {"rle8_every_code", 16, 8},  {"rgb16_bottom_up", 5, 3},
    {"rgb32_bottom_up", 3, 2},  {"bf16_565", 10, 7},         {"rle4_every_code", 5, 3},
    {"rgb24_width_5", 13, 4},   {"rgb1_width_33", 10, 2},    {"rgb8_top_down", 9, 9},
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_bitmaps OUTPUT [CASE...] (in the corpus directory)\n");
        return 2;
    }
    std::ifstream list("cases.txt");
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!list || out == nullptr) {
        std::fprintf(stderr, "read_bitmaps: no cases.txt here, or %s not writable\n", argv[1]);
        return 2;
    }
    LPDIRECTDRAW7 directDraw = nullptr;
    if (DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID *>(&directDraw), IID_IDirectDraw7,
                           nullptr) != DD_OK ||
        directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) {
        std::fprintf(stderr, "read_bitmaps: no DirectDraw\n");
        return 2;
    }
    const std::vector<std::string> notRun(argv + 2, argv + argc);
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string sources;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, sources, '\t')) {
            continue;
        }
        const std::string file = name + ".bmp";
        // Each line out before the next case, so a reader that falls over names it.
        std::fflush(out);
        const bool run = std::find(notRun.begin(), notRun.end(), name) == notRun.end();
        std::fprintf(out, "%s\tfile\t%s\n", name.c_str(),
                     run ? Load(file, true, 0, 0).c_str() : "not run");
        std::fprintf(out, "%s\tfile palette\t%s\n", name.c_str(),
                     Palette(directDraw, file).c_str());
        if (sources == "r") {
            std::fprintf(out, "%s\tresource\t%s\n", name.c_str(),
                         Load(Upper(name), false, 0, 0).c_str());
            std::fprintf(out, "%s\tresource palette\t%s\n", name.c_str(),
                         Palette(directDraw, Upper(name)).c_str());
        }
    }
    for (const Scaled &scaled : SCALED) {
        std::fprintf(
            out, "%s\tfile at %dx%d\t%s\n", scaled.name, scaled.width, scaled.height,
            Load(std::string(scaled.name) + ".bmp", true, scaled.width, scaled.height).c_str());
    }
    directDraw->Release();
    return std::fclose(out) == 0 ? 0 : 1;
}
