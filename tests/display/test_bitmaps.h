// Bitmaps built byte by byte for the tests: an info header, a colour table and
// rows, as a resource (no file header) or as a BMP file; and a temporary working
// directory for the file path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One colour-table entry as stored: blue, green, red, reserved.
struct Quad {
    std::uint8_t blue, green, red, reserved;
};

// Entry i of the tests' own colour tables: every entry distinct, none equal to the
// default colour cube's entry of the same index.
Quad TestColor(int index, std::uint8_t reserved = 0);
std::vector<Quad> TestColors(int count, std::uint8_t reserved = 0);

struct DibSpec {
    int width = 4;
    int height = 4;
    int bitCount = 8;
    std::uint32_t clrUsed = 0;
    std::uint32_t headerSize = 40;    // biSize; the header is padded with zeros to this length
    std::vector<Quad> colors;         // stored right after the header
    std::vector<std::uint8_t> pixels; // rows top-down, stride bytes each; empty: filled with 0x77
};

// Header, table and rows (stored bottom-up), as a bitmap resource holds them.
std::vector<std::uint8_t> DibBytes(const DibSpec &spec);
// The same bytes behind a 14-byte file header.
std::vector<std::uint8_t> BmpFileBytes(const DibSpec &spec);
void WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

// Makes a fresh directory the working directory for its lifetime.
class ScopedWorkingDirectory {
  public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
    ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;

  private:
    std::string previous_;
    std::string directory_;
};
