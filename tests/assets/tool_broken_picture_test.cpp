// brinto-assets' import of broken pictures: each gets the message that names the
// file, the rule it breaks and its first pixels, exits 1 and leaves the tree as it
// was. The pictures are the generator's bitmaps with one fault each, so that the
// messages are the same in any tree.
#include "case_name.h"
#include "tool_runs.h"

#include "scenes/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t LOGO_ENTRY = 25; // a colour of the table, drawn as ink

// One row of the table below. The test writes the bytes that picture makes to picture.png, imports
// them as bitmap, and compares the whole of standard error with message, so any change of wording
// in the tool has to be made here too.
struct Broken {
    // Goes into the name of the case's tree, as in broken_wrong_size, so two rows must not share
    // one.
    const char *name;
    const char *bitmap;
    // The bytes of picture.png, from the bitmap it stands for; null for no file.
    std::function<std::vector<std::uint8_t>(const AssetFile &)> picture;
    const char *message; // standard error, without the closing "nothing written" line
};

// Decodes the bitmap into a picture, lets change edit that copy in place, and encodes the result.
// The bitmap itself is passed along as well, so that change can look up colours in its table.
std::vector<std::uint8_t> Changed(const AssetFile &bitmap,
                                  const std::function<void(Picture &, const AssetFile &)> &change,
                                  PngKind kind = PngKind::RGBA) {
    Picture picture = PictureOf(bitmap);
    change(picture, bitmap);
    return EncodePng(picture, kind);
}

// Paints the pixels in the table's entry `index`, or clears them for CLEAR_PIXELS.
constexpr int CLEAR_PIXELS = -1;
std::function<std::vector<std::uint8_t>(const AssetFile &)>
Painted(std::vector<std::pair<int, int>> pixels, int index) {
    // Copies pixels and index into the function returned, because it runs only when the test does,
    // long after the arguments of Painted are gone. The inner function may hold references, since
    // Changed calls it before returning.
    return [=](const AssetFile &bitmap) {
        return Changed(bitmap, [&](Picture &p, const AssetFile &b) {
            for (auto [x, y] : pixels) {
                // CLEAR_PIXELS is tested first because -1 is no entry of the table. Painting with
                // TRANSPARENT_INDEX is a different fault from clearing: it gives an opaque pixel
                // that has the key's colour, and the two background rows below use one each.
                p.At(x, y) = index == CLEAR_PIXELS ? CLEAR : Opaque(b.Color(index));
            }
        });
    };
}

// The pixels of the cell 8 wide and `height` high from (left, top).
std::vector<std::pair<int, int>> Cell(int left, int top, int height) {
    std::vector<std::pair<int, int>> pixels;
    // Both bounds are exclusive: Cell(408, 0, 16) gives the 128 pixels of columns 408 to 415 and
    // rows 0 to 15.
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + 8; ++x) {
            pixels.push_back({x, y});
        }
    }
    return pixels;
}

// Messages list the pixels row by row from the top, not in the order painted: logo_margin_painted
// gives (639, 99) before (22, 50), yet its message has them the other way round. Coordinates sit
// just outside the allowed place where they can, as column 22 beside columns 23 to 605, so a limit
// that is off by one shows.
const Broken BROKEN[] = {
    {"wrong_size", "TITLE",
     [](const AssetFile &) { return EncodePng(BlankPicture(320, 240), PngKind::RGBA); },
     "picture.png: TITLE must be 640 x 480 pixels; this picture is 320 x 240\n"},
    {"colours_not_in_the_palette", "TITLE",
     [](const AssetFile &bitmap) {
         return Changed(bitmap, [](Picture &p, const AssetFile &) {
             // Twelve pixels, six of each colour, are more than a message lists: it names the
             // first ten, 100 to 109, and counts the last two as "2 more".
             for (int x = 100; x < 112; ++x) {
                 p.At(x, 40) = x < 106 ? Rgba{255, 0, 1, 255} : Rgba{0, 255, 2, 255};
             }
         });
     },
     "picture.png: 2 colours not in the shared palette (each must be one of its 256 exactly; "
     "brinto-assets palette makes a palette with new colours): 12 pixels: (100, 40) #FF0001, "
     "(101, 40) #FF0001, (102, 40) #FF0001, (103, 40) #FF0001, (104, 40) #FF0001, (105, 40) "
     "#FF0001, (106, 40) #00FF02, (107, 40) #00FF02, (108, 40) #00FF02, (109, 40) #00FF02 (and "
     "2 more)\n"},
    {"logo_margin_painted", "TITLE", Painted({{0, 0}, {639, 99}, {22, 50}}, LOGO_ENTRY),
     "picture.png: the logo band, rows 0 to 99, must be transparent outside its lettering's "
     "place, columns 23 to 605 of rows 9 to 86: 3 pixels: (0, 0), (22, 50), (639, 99)\n"},
    {"prompt_margin_painted", "TITLE", Painted({{137, 110}, {300, 128}}, LOGO_ENTRY),
     "picture.png: the prompt band, rows 100 to 134, must be transparent outside its line's "
     "place, columns 138 to 487 of rows 103 to 127: 2 pixels: (137, 110), (300, 128)\n"},
    {"background_hole", "BACKIMG", Painted({{200, 479}}, CLEAR_PIXELS),
     "picture.png: BACKIMG is drawn without a colour key: its rows 0 to 479 must be opaque, "
     "and not the transparent colour: 1 pixel: (200, 479)\n"},
    {"background_in_the_key_colour", "BACKIMG", Painted({{300, 10}}, TRANSPARENT_INDEX),
     "picture.png: BACKIMG is drawn without a colour key: its rows 0 to 479 must be opaque, "
     "and not the transparent colour: 1 pixel: (300, 10)\n"},
    {"glyph_over_its_band", "STRINGS", Painted({{131, 16}}, LOGO_ENTRY),
     "picture.png: the top row of every band of glyph cells (rows 0, 16, 32, 48, 64 and 80) "
     "must be transparent: 1 pixel: (131, 16)\n"},
    {"glyph_into_the_empty_cells", "STRINGS", Painted({{504, 8}}, LOGO_ENTRY),
     "picture.png: the cells after the last glyph, columns 504 to 599 of rows 0 to 79, must be "
     "empty: 1 pixel: (504, 8)\n"},
    {"space_painted", "STRINGS", Painted({{3, 40}}, LOGO_ENTRY),
     "picture.png: the space's cells, columns 0 to 7 of rows 0 to 79, must be empty: 1 pixel: "
     "(3, 40)\n"},
    {"frame_rate_glyph_missing", "STRINGS", Painted(Cell(408, 0, 16), CLEAR_PIXELS),
     "picture.png: the glyph of 'S', columns 408 to 415 of rows 0 to 15, must not be empty: the "
     "frame-rate line draws it\n"},
    {"character_cell_empty", "CHARA", Painted(Cell(0, 104, 8), CLEAR_PIXELS),
     "picture.png: the character cell, columns 0 to 7 of rows 104 to 111, must not be all "
     "transparent\n"},
    {"partly_transparent", "CHARA",
     [](const AssetFile &bitmap) {
         // Only the alpha changes. 128 is neither 0 nor 255, so the pixel counts as neither clear
         // nor opaque.
         return Changed(bitmap, [](Picture &p, const AssetFile &) { p.At(3, 107).a = 128; });
     },
     "picture.png: partly transparent pixels (each must be fully transparent or opaque): 1 "
     "pixel: (3, 107) alpha 128\n"},
    {"not_a_png", "TITLE",
     [](const AssetFile &) { return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}; },
     "picture.png: not a PNG file\n"},
    {"empty_file", "TITLE", [](const AssetFile &) { return std::vector<std::uint8_t>{}; },
     "picture.png: not a PNG file\n"},
    {"truncated", "TITLE",
     [](const AssetFile &bitmap) {
         std::vector<std::uint8_t> png = EncodePng(PictureOf(bitmap), PngKind::RGBA);
         // The first half still starts with the PNG signature, so the tool gets past "not a PNG
         // file" and has to notice the early end itself.
         png.resize(png.size() / 2);
         return png;
     },
     "picture.png: not a readable PNG: the file ends before the picture does\n"},
    {"damaged_data", "TITLE",
     [](const AssetFile &bitmap) {
         std::vector<std::uint8_t> png = EncodePng(PictureOf(bitmap), PngKind::RGBA);
         // The exclusive or flips a single bit, so the byte is sure to differ whatever it was,
         // while the length of the file stays the same. The middle of the file falls in the
         // compressed pixel data, hence the complaint about IDAT.
         png[png.size() / 2] ^= 0x40;
         return png;
     },
     "picture.png: not a readable PNG: IDAT: incorrect data check\n"},
    {"sixteen_bits_a_channel", "CHARA",
     [](const AssetFile &bitmap) { return EncodePng(PictureOf(bitmap), PngKind::RGBA16); },
     "picture.png: not a readable PNG: 16 bits a channel (save it with 8 bits a channel)\n"},
    {"no_such_file", "CHARA", nullptr,
     "picture.png: cannot open picture.png: No such file or directory\n"},
};

class ToolBrokenPicture : public testing::TestWithParam<Broken> {};

TEST_P(ToolBrokenPicture, IsRefusedWithItsMessageAndNothingWritten) {
    const Broken &broken = GetParam();
    const fs::path tree = MakeTree(std::string("broken_") + broken.name, TreeFrom::GENERATOR);
    // A null function tests as false. The row no_such_file then writes nothing, and the import
    // meets a missing picture.
    if (broken.picture) {
        WriteBytes(tree / "picture.png", broken.picture(TreeBitmap(tree, broken.bitmap)));
    }
    // Taken after picture.png is written, so that the picture counts as part of the tree and only
    // what the tool does can make a difference.
    const auto before = Snapshot(tree);
    const ToolRun run = RunTool(tree, {"import", broken.bitmap, "picture.png"});
    EXPECT_EQ(run.status, 1);
    std::string expected;
    // Splits the message into its lines and puts the tool's prefix before each, since the tool
    // prefixes every line it prints. Every message must end with a newline: without one strchr
    // returns null and the copy below would run from a bad pointer.
    for (const char *line = broken.message; *line != '\0';) {
        const char *end = std::strchr(line, '\n');
        // end + 1 takes the newline along, so the lines join up again just as they are printed.
        expected += "brinto-assets: " + std::string(line, end + 1);
        line = end + 1;
    }
    EXPECT_EQ(run.err, expected + "brinto-assets: picture.png: nothing written\n");
    EXPECT_EQ(run.out, "");
    // Compared inside EXPECT_TRUE, so that a failure prints the short text and not the contents of
    // both snapshots.
    EXPECT_TRUE(Snapshot(tree) == before) << "the tree changed";
}

INSTANTIATE_TEST_SUITE_P(Assets, ToolBrokenPicture, testing::ValuesIn(BROKEN), CaseName());

// The colours the broken pictures bring are none of the table's.
TEST(ToolBrokenPictures, NewColoursAreNotInTheTable) {
    const fs::path tree = MakeTree("broken_colours", TreeFrom::GENERATOR);
    const AssetFile bitmap = TreeBitmap(tree, "TITLE");
    for (int i = 0; i < 256; ++i) {
        // The parentheses around the braces are needed: without them the preprocessor would take
        // the commas as separating arguments of the macro.
        EXPECT_NE(bitmap.Color(i), (AssetRgb{255, 0, 1}));
        EXPECT_NE(bitmap.Color(i), (AssetRgb{0, 255, 2}));
    }
}

// A picture may hold anything where the game draws nothing: the title below its
// prompt band, the background below the part shown, the sheets' other cells and
// bands. Each such picture is taken.
TEST(ToolPicture, PartsNeverDrawnAreFree) {
    const struct {
        const char *bitmap;
        std::function<void(Picture &, const AssetFile &)> change;
    } pictures[] = {
        {"TITLE",
         [](Picture &p, const AssetFile &b) {
             // A RECT's bottom is exclusive, so this is the first row below the prompt band.
             for (int y = TITLE_PROMPT_RECT.bottom; y < p.height; ++y) {
                 for (int x = 0; x < p.width; ++x) {
                     // x + y runs through all 256 entries in every row, the transparent one
                     // included, which Opaque makes a solid pixel here.
                     p.At(x, y) = Opaque(b.Color((x + y) % 256));
                 }
             }
         }},
        {"BACKIMG",
         [](Picture &p, const AssetFile &) {
             for (int y = BACKGROUND_RECT.bottom; y < p.height; ++y) {
                 for (int x = 0; x < p.width; ++x) {
                     p.At(x, y) = CLEAR;
                 }
             }
         }},
        {"CHARA",
         [](Picture &p, const AssetFile &) {
             const RECT &cell = CHARA_SRC_RECT;
             for (int y = 0; y < p.height; ++y) {
                 for (int x = 0; x < p.width; ++x) {
                     // The character's cell keeps its pixels, because character_cell_empty above
                     // shows that clearing it is refused. Everything around it is cleared.
                     const bool drawn =
                         x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
                     p.At(x, y) = drawn ? p.At(x, y) : CLEAR;
                 }
             }
         }},
        {"STRINGS",
         [](Picture &p, const AssetFile &b) {
             // Starting at 17 leaves the whole first band of glyphs alone, rows 0 to 15, and also
             // row 16, the top row of the second.
             for (int y = 17; y < p.height; ++y) {
                 for (int x = 0; x < p.width; ++x) {
                     // Keeps what the rules want empty: the top row of each band, and down to row
                     // 79 the space's cells and those after the last glyph. So (300, 48) and (3,
                     // 40) stay as they are, while (3, 85) is painted.
                     const bool kept = y % 16 == 0 || (y < 80 && (x < 8 || x >= 504));
                     p.At(x, y) = kept ? p.At(x, y) : Opaque(b.Color(x % 256));
                 }
             }
         }},
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.bitmap);
        // Each picture gets a tree of its own, so that one import cannot affect the next.
        const fs::path tree = MakeTree(std::string("free_") + picture.bitmap, TreeFrom::GENERATOR);
        WriteBytes(tree / "picture.png", Changed(TreeBitmap(tree, picture.bitmap), picture.change));
        const ToolRun run = RunTool(tree, {"import", picture.bitmap, "picture.png"});
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// Writing the source beside the bitmap fails (assets/src is a file): the bitmap
// written first is not left behind either.
TEST(ToolPicture, AFailedWriteLeavesTheTreeAsItWas) {
    const fs::path tree = MakeTree("failed_write", TreeFrom::GENERATOR);
    WriteBytes(tree / "picture.png",
               Changed(TreeBitmap(tree, "TITLE"), [](Picture &p, const AssetFile &b) {
                   // (300, 50) lies within the lettering's place, columns 23 to 605 of rows 9 to
                   // 86, and the colour is one of the table's. The picture therefore passes the
                   // rules and the import gets as far as writing.
                   p.At(300, 50) = Opaque(b.Color(LOGO_ENTRY));
               }));
    // A plain file now has the name of the directory the source belongs in. It has to be there
    // before the snapshot, or it would count as a change itself.
    WriteBytes(tree / "assets/src", {'x'});
    const auto before = Snapshot(tree);
    const ToolRun run = RunTool(tree, {"import", "TITLE", "picture.png"});
    EXPECT_EQ(run.status, 1);
    // Unlike a refused picture, a failed write is told in one line, with "nothing written" at its
    // end.
    EXPECT_EQ(run.err, "brinto-assets: cannot write beside assets/src/TITLE.png: Not a "
                       "directory; nothing written\n");
    EXPECT_TRUE(Snapshot(tree) == before) << "the tree changed";
}

struct CommandLine {
    const char *name;
    std::vector<std::string> args;
    // The first line of standard error after the prefix, without its newline.
    const char *problem;
};

// The row unknown_bitmap differs from a real name only in case, so names must match exactly.
const CommandLine COMMAND_LINES[] = {
    {"nothing", {}, "no command"},
    {"unknown_command", {"draw", "TITLE"}, "no command 'draw'"},
    {"unknown_bitmap",
     {"import", "title", "picture.png"},
     "no bitmap 'title': BACKIMG, STRINGS, TITLE or CHARA"},
    {"missing_picture", {"export", "TITLE"}, "export takes a bitmap's name and a picture"},
    {"palette_of_nothing", {"palette"}, "palette takes at least one picture"},
};

class ToolCommandLine : public testing::TestWithParam<CommandLine> {};

TEST_P(ToolCommandLine, IsRefusedWithTheUsage) {
    const fs::path tree = MakeTree(std::string("command_") + GetParam().name, TreeFrom::GENERATOR);
    const auto before = Snapshot(tree);
    const ToolRun run = RunTool(tree, GetParam().args);
    // 2 stands for a command line that is wrong, apart from the 1 of a picture refused or a write
    // that failed.
    EXPECT_EQ(run.status, 2);
    // Only the first line is compared whole. The usage after it is looked for by its opening
    // words, so the rest of its text can change without touching this test.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              std::string("brinto-assets: ") + GetParam().problem);
    EXPECT_NE(run.err.find("usage: brinto-assets export NAME OUT.png"), std::string::npos);
    EXPECT_TRUE(Snapshot(tree) == before);
}

INSTANTIATE_TEST_SUITE_P(Assets, ToolCommandLine, testing::ValuesIn(COMMAND_LINES), CaseName());

} // namespace
