// Scratch trees, runs of the tool and test pictures.
#include "tool_runs.h"

#include "our_programs.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>

namespace fs = std::filesystem;

namespace {

// Names without extension: MakeTree adds ".bmp", and a name with no such file in the source
// directory makes its copy_file throw.
const char *const BITMAPS[] = {"BACKIMG", "STRINGS", "TITLE", "CHARA"};

// Draws the generator's bitmaps (and icon) into `dir`.
void Draw(const fs::path &dir) {
    fs::create_directories(dir);
    // A failed run marks the test failed but does not stop it, so MakeTree still goes on to copy
    // whatever was drawn.
    if (RunOurProgram(MAKE_ASSETS, {dir.string()}) != 0) {
        ADD_FAILURE() << "make_assets did not draw the bitmaps into " << dir.string();
    }
}

// Binary mode keeps line ends as the tool wrote them; a file that cannot be opened reads as an
// empty string.
std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

fs::path MakeTree(const std::string &name, TreeFrom from) {
    const fs::path root = fs::path(SCRATCH_DIR) / "tool" / name;
    // Whatever an earlier run left under the same name goes first, so two trees alive at once need
    // different names.
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    const fs::path drawn = root / "drawn";
    if (from == TreeFrom::GENERATOR) {
        Draw(drawn);
    }
    const fs::path source = from == TreeFrom::COMMITTED ? fs::path(BRINTO_ASSET_DIR) : drawn;
    for (const char *bitmap : BITMAPS) {
        const std::string file = std::string(bitmap) + ".bmp";
        fs::copy_file(source / file, root / "assets" / file);
    }
    // The drawings are removed so that a tree holds only assets/ whichever source it came from.
    // For committed bitmaps there is no such directory, and remove_all does nothing.
    fs::remove_all(drawn);
    return root;
}

ToolRun RunTool(const fs::path &dir, const std::vector<std::string> &args) {
    // Output goes beside the tree, not into it, so a Snapshot of the tree does not pick it up:
    // tool/export_TITLE gets tool/export_TITLE.out and tool/export_TITLE.err.
    const fs::path outPath = dir.parent_path() / (dir.filename().string() + ".out");
    const fs::path errPath = dir.parent_path() / (dir.filename().string() + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order added, so the two files above are opened before the directory
    // changes and a relative path still resolves from the test's own directory.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    ToolRun run;
    run.status = RunOurProgram(BRINTO_ASSETS_TOOL, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}

std::map<std::string, std::vector<std::uint8_t>> Snapshot(const fs::path &dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string relative = fs::relative(entry.path(), dir).string();
        // Directories are entered too, with no bytes, so a directory the tool creates or removes
        // shows when two snapshots are compared.
        files[relative] =
            entry.is_regular_file() ? ReadFileBytes(entry.path().string()) : std::vector<uint8_t>{};
    }
    return files;
}

AssetFile TreeBitmap(const fs::path &tree, const std::string &name) {
    return {name, ReadFileBytes((tree / "assets" / (name + ".bmp")).string())};
}

Rgba &Picture::At(int x, int y) {
    // Only the position in the whole vector is checked, not x against the width: in a picture 4
    // wide, At(4, 0) is the pixel At(0, 1). Past the last pixel, at() throws.
    return pixels.at(static_cast<std::size_t>(y) * width + x);
}

const Rgba &Picture::At(int x, int y) const {
    return pixels.at(static_cast<std::size_t>(y) * width + x);
}

Picture PictureOf(const AssetFile &bitmap) {
    Picture picture = BlankPicture(bitmap.Width(), bitmap.Height());
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t index = bitmap.Pixel(x, y);
            picture.At(x, y) = index == TRANSPARENT_INDEX ? CLEAR : Opaque(bitmap.Color(index));
        }
    }
    return picture;
}

Picture BlankPicture(int width, int height) {
    return {width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height, CLEAR)};
}

Rgba Opaque(AssetRgb c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
            static_cast<std::uint8_t>(c.b), 255};
}

std::vector<std::uint8_t> EncodePng(const Picture &picture, PngKind kind, Rgba key) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    std::vector<std::uint8_t> bytes;
    std::vector<png_uint_16> wide;
    std::vector<Rgba> colormap;
    const void *buffer = bytes.data();
    switch (kind) {
    case PngKind::RGBA:
        image.format = PNG_FORMAT_RGBA;
        buffer = picture.pixels.data();
        break;
    case PngKind::RGB:
        image.format = PNG_FORMAT_RGB;
        // RGB has no alpha, so a clear pixel can only be told by its colour; an opaque pixel
        // already in that colour becomes indistinguishable from it.
        for (const Rgba &p : picture.pixels) {
            const Rgba shown = p.a == 0 ? key : p;
            bytes.insert(bytes.end(), {shown.r, shown.g, shown.b});
        }
        buffer = bytes.data();
        break;
    case PngKind::PALETTE:
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        // Walking backwards gives the palette an order unlike the bitmap's table, so the indices
        // written differ from the bitmap's. Pixels A B A C give the palette C A B and the indices
        // 1 2 1 0. At most 256 different colours fit, as an index is one byte.
        for (auto p = picture.pixels.rbegin(); p != picture.pixels.rend(); ++p) {
            if (std::find(colormap.begin(), colormap.end(), *p) == colormap.end()) {
                colormap.push_back(*p);
            }
        }
        image.colormap_entries = static_cast<png_uint_32>(colormap.size());
        for (const Rgba &p : picture.pixels) {
            bytes.push_back(static_cast<std::uint8_t>(
                std::find(colormap.begin(), colormap.end(), p) - colormap.begin()));
        }
        buffer = bytes.data();
        break;
    case PngKind::RGBA16:
        image.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
        for (const Rgba &p : picture.pixels) {
            for (std::uint8_t channel : {p.r, p.g, p.b, p.a}) {
                // Multiplying by 257 repeats the byte in both halves, so the full range is kept: 0
                // stays 0, 128 becomes 32896 and 255 becomes 65535.
                wide.push_back(static_cast<png_uint_16>(channel * 257));
            }
        }
        buffer = wide.data();
        break;
    }
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> png;
    // With no memory given, libpng only reports the size needed; the second call writes into the
    // buffer of that size. A failure in either leaves the result empty, which the check below
    // reports.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0,
                                  colormap.empty() ? nullptr : colormap.data())) {
        png.resize(size);
        if (!png_image_write_to_memory(&image, png.data(), &size, 0, buffer, 0,
                                       colormap.empty() ? nullptr : colormap.data())) {
            png.clear();
        }
    }
    png_image_free(&image);
    EXPECT_FALSE(png.empty()) << "libpng could not write the test's picture";
    return png;
}

void WriteBytes(const fs::path &path, const std::vector<std::uint8_t> &bytes) {
    // The stream is a temporary, closed at the end of this statement, so the tool can read the
    // whole file once the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Picture ReadPng(const fs::path &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        // Set between the two calls: the first fills in the file's own format, and the second
        // converts to the one asked for here, four bytes a pixel, matching Rgba.
        image.format = PNG_FORMAT_RGBA;
        picture = BlankPicture(static_cast<int>(image.width), static_cast<int>(image.height));
        if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
            // Drops a partly decoded picture, so that a failed read cannot pass for a real one.
            picture = {};
        }
    }
    png_image_free(&image);
    return picture;
}
