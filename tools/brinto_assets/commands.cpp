// export, import and palette: every check first, then the writes, all at once.
#include "commands.h"

#include "new_palette.h"
#include "png_file.h"
#include "rules.h"
#include "scenes/palette_indices.h"
#include "tree_files.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Far above any picture of the game's sizes, compressed or not.
constexpr std::size_t PICTURE_LIMIT = 64 << 20;

// A PNG named on the command line. `bytes` stays exactly as read, since it is what gets stored as
// the bitmap's source, while `pixels` is the decoded form used for matching colours. `shape`
// points at the caller's AssetShape, which must outlive the picture.
struct Picture {
    std::string path;
    const AssetShape *shape;
    std::vector<std::uint8_t> bytes;
    RgbaPicture pixels;
};

// Returns the exit status, so that a command can report and leave in one statement.
int Refuse(const std::string &reason) {
    std::fprintf(stderr, "brinto-assets: %s\n", reason.c_str());
    return 1;
}

// Every finding of the file, then that nothing was written.
int RefuseFindings(const std::string &file, const std::vector<Finding> &findings) {
    for (const Finding &finding : findings) {
        std::fprintf(stderr, "brinto-assets: %s: %s\n", file.c_str(), Describe(finding).c_str());
    }
    // This holds for MakePalette too, which goes on to its next picture after a refusal but then
    // never reaches Write.
    std::fprintf(stderr, "brinto-assets: %s: nothing written\n", file.c_str());
    return 1;
}

// The picture at `path` when it is a readable PNG of the bitmap's size; else the
// finding that says why not.
bool LoadPicture(const std::string &path, const AssetShape &shape, Picture &picture,
                 std::vector<Finding> &findings) {
    // Path and shape are set before anything can fail; Convert and MakePalette's search by name
    // depend on the shape.
    picture.path = path;
    picture.shape = &shape;
    std::string reason;
    if (!ReadBytes(path, PICTURE_LIMIT, picture.bytes, reason)) {
        findings.push_back({reason, 0, {}});
        return false;
    }
    switch (DecodePng(picture.bytes, shape.width, shape.height, picture.pixels, reason)) {
    case PngRead::READ:
        return true;
    case PngRead::OTHER_SIZE:
        findings.push_back({std::string(shape.name) + " must be " + std::to_string(shape.width) +
                                " x " + std::to_string(shape.height) + " pixels; this picture is " +
                                std::to_string(picture.pixels.width) + " x " +
                                std::to_string(picture.pixels.height),
                            0,
                            {}});
        return false;
    // DecodePng's `reason` is reported by the push after the switch, as a failed read is above.
    case PngRead::BROKEN:
        break;
    }
    findings.push_back({reason, 0, {}});
    return false;
}

// The picture's pixels as the bitmap's indices, and what breaks its rules.
std::vector<Finding> Convert(const Picture &picture, const ColorTable &colors, Canvas &canvas) {
    // The layout is checked on the canvas that MatchColors has just filled, so the order matters.
    // Both lists are joined, colours first, so that one run shows both kinds of problem.
    std::vector<Finding> findings = MatchColors(picture.pixels, colors, canvas);
    for (Finding &finding : CheckLayout(*picture.shape, canvas)) {
        findings.push_back(std::move(finding));
    }
    return findings;
}

// The opaque colours of a picture, each once, in the order they first appear.
ColorSource ColorsOf(const Picture &picture) {
    ColorSource source{picture.path, {}};
    std::set<std::uint32_t> seen;
    const std::vector<std::uint8_t> &rgba = picture.pixels.rgba;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Only fully opaque pixels count, and the set lets each packed colour through once. Pixels
        // with any other alpha add no colour here and are left to MatchColors.
        if (rgba[i + 3] == 255 && seen.insert(Packed({rgba[i], rgba[i + 1], rgba[i + 2]})).second) {
            source.colors.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
        }
    }
    return source;
}

// The colours a bitmap's pixels use, other than the transparent index.
ColorSource ColorsOf(const std::string &name, const Canvas &canvas, const ColorTable &colors) {
    ColorSource source{name, {}};
    std::array<bool, 256> seen{};
    // Marked as seen beforehand, so that the transparent index never adds its colour to the
    // source.
    seen[TRANSPARENT_INDEX] = true;
    for (std::uint8_t index : canvas.pixels) {
        if (!seen[index]) {
            seen[index] = true;
            source.colors.push_back(colors[index]);
        }
    }
    return source;
}

// Joins the paths as a sentence would: "a", "a and b", "a, b and c".
std::string Listed(const std::vector<FileToWrite> &files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += (i == 0 ? "" : i + 1 < files.size() ? ", " : " and ") + files[i].path;
    }
    return text;
}

// The commands write to disk only through here, so a caller must finish its checks and encoding
// first and pass all its files in one call.
int Write(const std::vector<FileToWrite> &files) {
    std::string reason;
    if (!WriteAll(files, reason)) {
        return Refuse(reason + "; nothing written");
    }
    std::printf("brinto-assets: wrote %s\n", Listed(files).c_str());
    return 0;
}

} // namespace

int ExportBitmap(const AssetShape &shape, const std::string &out) {
    Canvas canvas;
    ColorTable colors;
    std::string reason;
    if (!ReadBitmap(shape, canvas, colors, reason)) {
        return Refuse(reason);
    }
    std::vector<std::uint8_t> png = EncodeIndexedPng(canvas, colors);
    // An empty result is how EncodeIndexedPng's failure shows here.
    if (png.empty()) {
        return Refuse("libpng could not encode " + BitmapPath(shape.name));
    }
    return Write({{out, std::move(png)}});
}

int ImportPicture(const AssetShape &shape, const std::string &in) {
    ColorTable colors;
    std::string reason;
    if (!ReadSharedColors(colors, reason)) {
        return Refuse(reason);
    }
    Picture picture;
    std::vector<Finding> findings;
    Canvas canvas;
    // The findings come either from loading or from conversion, never both: a picture that did not
    // load has no pixels to convert.
    if (LoadPicture(in, shape, picture, findings)) {
        findings = Convert(picture, colors, canvas);
    }
    if (!findings.empty()) {
        return RefuseFindings(in, findings);
    }
    // The bitmap and its source go in the same call so that they change together. The source is
    // the maker's PNG byte for byte, not an encoding of the canvas.
    return Write({{BitmapPath(shape.name), EncodeBmp(canvas, colors)},
                  {SourcePath(shape.name), std::move(picture.bytes)}});
}

// Works in stages: load the pictures, read the four current bitmaps, build the new table from the
// colours in use, then convert or re-index each bitmap in memory. The one Write comes last, so
// every earlier return leaves the tree as it was.
int MakePalette(const std::vector<std::string> &pictures) {
    // Which bitmap each picture becomes, from its file name.
    std::vector<Picture> given(pictures.size());
    // Finds the given picture for a bitmap, or given.end(). Slots not loaded yet still have a null
    // shape, hence the test before the name is read.
    auto picked = [&](const std::string &name) {
        return std::find_if(given.begin(), given.end(), [&](const Picture &p) {
            return p.shape != nullptr && name == p.shape->name;
        });
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string &path = pictures[i];
        const std::size_t slash = path.find_last_of('/');
        const std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // "art/TITLE.png" becomes "TITLE.png" and then "TITLE". The match is case-sensitive, and a
        // bare ".png" is refused by the length test. The pointer returned is into ASSET_SHAPES, so
        // it outlives the temporary name.
        const AssetShape *shape = file.size() > 4 && file.ends_with(".png")
                                      ? FindAssetShape(file.substr(0, file.size() - 4))
                                      : nullptr;
        if (shape == nullptr) {
            return Refuse(path +
                          ": a picture for the palette is named after the bitmap it becomes: "
                          "BACKIMG.png, STRINGS.png, TITLE.png or CHARA.png");
        }
        // Has to run before LoadPicture sets this slot's shape, or the picture would be found as
        // its own duplicate.
        if (picked(shape->name) != given.end()) {
            return Refuse(path + ": a second picture for " + shape->name + " (the first is " +
                          picked(shape->name)->path + ")");
        }
        std::vector<Finding> findings;
        if (!LoadPicture(path, *shape, given[i], findings)) {
            return RefuseFindings(path, findings);
        }
    }
    // The tree's bitmaps, which share one colour table.
    std::array<Canvas, ASSET_SHAPES.size()> current;
    ColorTable colors;
    std::string reason;
    // Bitmaps about to be replaced are read as well, because all four must have the same table.
    // The first one's table is the reference.
    for (std::size_t i = 0; i < ASSET_SHAPES.size(); ++i) {
        ColorTable own;
        if (!ReadBitmap(ASSET_SHAPES[i], current[i], own, reason)) {
            return Refuse(reason);
        }
        if (i == 0) {
            colors = own;
        } else if (own != colors) {
            return Refuse(BitmapPath(ASSET_SHAPES[i].name) +
                          " has a colour table of its own: the four bitmaps must share " +
                          BitmapPath(ASSET_SHAPES[0].name) + "'s");
        }
    }
    // The colours of the bitmaps that stay, then those of the pictures in their order.
    std::vector<ColorSource> sources;
    // BuildColorTable counts the sources in order when it says which one goes past 256, so the
    // bitmaps that stay are counted before the new pictures.
    for (std::size_t i = 0; i < ASSET_SHAPES.size(); ++i) {
        if (picked(ASSET_SHAPES[i].name) == given.end()) {
            sources.push_back(ColorsOf(BitmapPath(ASSET_SHAPES[i].name), current[i], colors));
        }
    }
    for (const Picture &picture : given) {
        sources.push_back(ColorsOf(picture));
    }
    ColorTable table;
    if (!BuildColorTable(colors, sources, table, reason)) {
        return Refuse("palette: " + reason + "; nothing written");
    }
    std::map<std::uint32_t, std::uint8_t> newIndex;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // emplace keeps the first index if a colour should occur twice.
        newIndex.emplace(Packed(table[i]), static_cast<std::uint8_t>(i));
    }
    std::vector<FileToWrite> files;
    bool refused = false;
    for (std::size_t i = 0; i < ASSET_SHAPES.size(); ++i) {
        const std::string name = ASSET_SHAPES[i].name;
        Canvas canvas = current[i];
        const auto picture = picked(name);
        if (picture != given.end()) {
            // Matched against the new table, not the one in the tree, since the picture may bring
            // colours that only the new table has.
            const std::vector<Finding> findings = Convert(*picture, table, canvas);
            if (!findings.empty()) {
                RefuseFindings(picture->path, findings);
                // Carries on, so that the findings of every given picture are printed in one run.
                refused = true;
                continue;
            }
            files.push_back({BitmapPath(name), EncodeBmp(canvas, table)});
            files.push_back({SourcePath(name), picture->bytes});
            continue;
        }
        for (std::uint8_t &index : canvas.pixels) {
            // The transparent index is kept as an index, whatever its colour. Any other pixel
            // moves to where its old colour now lies: if index 7 was 0x102030 and the new table
            // has that colour at 42, it becomes 42. The lookup finds its key because ColorsOf put
            // every colour these pixels use among the sources.
            index = index == TRANSPARENT_INDEX ? index : newIndex.at(Packed(colors[index]));
        }
        files.push_back({BitmapPath(name), EncodeBmp(canvas, table)});
        // A source kept from an import still gives the same bitmap: its colours stay.
        if (access(SourcePath(name).c_str(), F_OK) != 0) {
            // With no source kept, one is made from the re-indexed canvas, so after this command
            // each of the four bitmaps has a PNG as its source.
            std::vector<std::uint8_t> png = EncodeIndexedPng(canvas, table);
            if (png.empty()) {
                return Refuse("libpng could not encode " + SourcePath(name));
            }
            files.push_back({SourcePath(name), std::move(png)});
        }
    }
    // The findings are already printed by now; one refused picture holds back the files of all
    // four bitmaps.
    return refused ? 1 : Write(files);
}
