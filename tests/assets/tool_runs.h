// Running brinto-assets on trees made for a test, and the pictures handed to it:
// RGBA pictures made from a bitmap's pixels, written as PNG files of several kinds
// and read back with libpng's simplified interface (not the tool's own code).
#pragma once

#include "asset_areas.h"
#include "asset_file.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Where a tree's four bitmaps come from: the committed files, or the generator's
// drawing of them (the same in every tree, whatever a maker has imported).
enum class TreeFrom { COMMITTED, GENERATOR };

// A fresh directory SCRATCH_DIR/tool/<name> holding assets/ with the four bitmaps.
std::filesystem::path MakeTree(const std::string &name, TreeFrom from);

struct ToolRun {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// brinto-assets with `args`, run in `dir` (its arguments passed as they are, no shell).
ToolRun RunTool(const std::filesystem::path &dir, const std::vector<std::string> &args);

// Every file below `dir` by its path relative to `dir`, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::filesystem::path &dir);

// The asset file `name` of a tree, read with the tests' own reader.
AssetFile TreeBitmap(const std::filesystem::path &tree, const std::string &name);

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba &) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // row by row from the top

    Rgba &At(int x, int y);
    const Rgba &At(int x, int y) const;
};

inline constexpr Rgba CLEAR = {0, 0, 0, 0};

// The bitmap's pixels in its colours, the transparent index fully transparent.
Picture PictureOf(const AssetFile &bitmap);
Picture BlankPicture(int width, int height);
Rgba Opaque(AssetRgb c);

enum class PngKind {
    RGBA,    // true colour with alpha
    RGB,     // true colour, transparent pixels in the colour `key`
    PALETTE, // indexed, its own palette of the colours used (last used first)
    RGBA16,  // 16 bits a channel
};

std::vector<std::uint8_t> EncodePng(const Picture &picture, PngKind kind, Rgba key = CLEAR);
void WriteBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);
// A PNG file as RGBA; a picture of no pixels when libpng cannot read it.
Picture ReadPng(const std::filesystem::path &path);
