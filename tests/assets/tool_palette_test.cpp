// brinto-assets palette: made-up pictures with colours of their own give a new
// shared table and four bitmaps that the platform loads, that share it, show the
// pictures' colours (and the bitmaps not given, their old ones) and come back byte
// for byte from the sources kept beside them; too many colours, or a picture that
// breaks its bitmap's rules, leave the tree as it was.
#include "tool_runs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

constexpr int KEPT[] = {0, TITLE_FILL_INDEX, TRANSPARENT_INDEX, 255};

// Made-up colour number i (0 to 511), none of them a colour of the generator's kept
// entries (checked below).
constexpr int MADE_UP_COLOURS = 512;
Rgba MadeUp(int i) {
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i % 256),
            static_cast<std::uint8_t>(77 + 100 * (i / 256)), 255};
}

// The four pictures, their colours numbered from `first` on: BACKIMG in
// `backColours` colours, STRINGS a block of ink in every glyph cell in 10, TITLE
// its lettering in `titleColours` and its prompt in 2, CHARA its tiles in 20.
struct MadeUpPictures {
    Picture backimg = BlankPicture(640, 640);
    Picture strings = BlankPicture(600, 96);
    Picture title = BlankPicture(640, 480);
    Picture chara = BlankPicture(192, 112);
};

MadeUpPictures MakePictures(int backColours, int titleColours) {
    MadeUpPictures p;
    int next = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) {
            p.backimg.At(x, y) = MadeUp((x / 32 + 20 * (y / 32)) % backColours);
        }
    }
    next += backColours;
    for (int cell = 1; cell <= 62; ++cell) {
        for (int y = 3; y < 13; ++y) {
            for (int x = 2; x < 6; ++x) {
                p.strings.At(8 * cell + x, y) = MadeUp(next + cell % 10);
            }
        }
    }
    next += 10;
    for (int y = 20; y < 80; ++y) {
        for (int x = 30; x < 600; ++x) {
            p.title.At(x, y) = MadeUp(next + (x - 30) * titleColours / 570);
        }
    }
    next += titleColours;
    for (int y = 105; y < 125; ++y) {
        for (int x = 150; x < 480; ++x) {
            p.title.At(x, y) = MadeUp(next + (y & 1));
        }
    }
    next += 2;
    for (int y = 0; y < 112; ++y) {
        for (int x = 0; x < 192; ++x) {
            p.chara.At(x, y) =
                (x + y) % 3 == 0 ? CLEAR : MadeUp(next + (x / 32 + 6 * (y / 16)) % 20);
        }
    }
    return p;
}

struct Given {
    const char *name;
    const Picture *picture;
};

// Writes each picture as art/NAME.png and runs the palette command on them in order.
ToolRun Palette(const fs::path &tree, const std::vector<Given> &pictures) {
    fs::create_directories(tree / "art");
    std::vector<std::string> args = {"palette"};
    for (const Given &given : pictures) {
        const std::string path = std::string("art/") + given.name + ".png";
        WriteBytes(tree / path, EncodePng(*given.picture, PngKind::RGBA));
        args.push_back(path);
    }
    return RunTool(tree, args);
}

std::vector<AssetRgb> Table(const AssetFile &bitmap) {
    std::vector<AssetRgb> table;
    for (int i = 0; i < 256; ++i) {
        table.push_back(bitmap.Color(i));
    }
    return table;
}

// The platform's loader takes the file as an 8-bit bitmap of its size, with the
// file's colour table.
void ExpectLoads(const fs::path &path, const AssetFile &bitmap) {
    SCOPED_TRACE(path.string());
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                     LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr);
    BITMAP measures{};
    ASSERT_EQ(GetObjectA(loaded, sizeof measures, &measures), static_cast<int>(sizeof measures));
    EXPECT_EQ(measures.bmWidth, bitmap.Width());
    EXPECT_EQ(measures.bmHeight, bitmap.Height());
    EXPECT_EQ(measures.bmBitsPixel, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, loaded);
    RGBQUAD colors[256] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, colors), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ((AssetRgb{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue}),
                  bitmap.Color(i))
            << "entry " << i;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(loaded);
}

// Each pixel of the bitmap is the picture's: transparent exactly where the picture
// is clear, elsewhere of the picture's colour.
void ExpectShows(const AssetFile &bitmap, const Picture &picture) {
    SCOPED_TRACE(bitmap.name);
    ASSERT_EQ(bitmap.Width(), picture.width);
    ASSERT_EQ(bitmap.Height(), picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t index = bitmap.Pixel(x, y);
            const Rgba wanted = picture.At(x, y);
            const Rgba shown = index == TRANSPARENT_INDEX ? CLEAR : Opaque(bitmap.Color(index));
            ASSERT_EQ(shown, wanted) << "at " << x << ", " << y;
        }
    }
}

// What every new tree holds: the four bitmaps load, share one table of distinct
// colours with the kept entries of `before`, and each is what its kept source imports
// into a copy of the tree.
void ExpectSoundTree(const fs::path &tree, const std::vector<AssetRgb> &before) {
    const std::vector<AssetRgb> table = Table(TreeBitmap(tree, "BACKIMG"));
    std::set<std::tuple<int, int, int>> distinct;
    for (const AssetRgb &c : table) {
        distinct.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(distinct.size(), 256u);
    for (int kept : KEPT) {
        EXPECT_EQ(table[kept], before[kept]) << "entry " << kept;
    }
    const fs::path copy = tree.parent_path() / (tree.filename().string() + "_regenerated");
    fs::remove_all(copy);
    fs::copy(tree, copy, fs::copy_options::recursive);
    for (const char *name : {"BACKIMG", "STRINGS", "TITLE", "CHARA"}) {
        SCOPED_TRACE(name);
        const AssetFile bitmap = TreeBitmap(tree, name);
        EXPECT_EQ(Table(bitmap), table);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(bitmap.Reserved(i), 0);
        }
        ExpectLoads(tree / "assets" / (std::string(name) + ".bmp"), bitmap);
        const ToolRun run =
            RunTool(copy, {"import", name, std::string("assets/src/") + name + ".png"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(TreeBitmap(copy, name).bytes == bitmap.bytes);
    }
}

TEST(ToolPalette, MadeUpColoursAreNotTheKeptOnes) {
    const fs::path tree = MakeTree("palette_colours", TreeFrom::GENERATOR);
    const AssetFile bitmap = TreeBitmap(tree, "BACKIMG");
    for (int i = 0; i < MADE_UP_COLOURS; ++i) {
        for (int kept : KEPT) {
            EXPECT_NE(Opaque(bitmap.Color(kept)), MadeUp(i));
        }
    }
}

TEST(ToolPalette, FourNewPicturesGiveFourSoundBitmaps) {
    const fs::path tree = MakeTree("palette_four", TreeFrom::GENERATOR);
    const std::vector<AssetRgb> before = Table(TreeBitmap(tree, "BACKIMG"));
    const MadeUpPictures p = MakePictures(120, 40);
    const ToolRun run = Palette(tree, {{"CHARA", &p.chara},
                                       {"TITLE", &p.title},
                                       {"BACKIMG", &p.backimg},
                                       {"STRINGS", &p.strings}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "brinto-assets: wrote assets/BACKIMG.bmp, assets/src/BACKIMG.png, "
                       "assets/STRINGS.bmp, assets/src/STRINGS.png, assets/TITLE.bmp, "
                       "assets/src/TITLE.png, assets/CHARA.bmp and assets/src/CHARA.png\n");
    ExpectShows(TreeBitmap(tree, "BACKIMG"), p.backimg);
    ExpectShows(TreeBitmap(tree, "STRINGS"), p.strings);
    ExpectShows(TreeBitmap(tree, "TITLE"), p.title);
    ExpectShows(TreeBitmap(tree, "CHARA"), p.chara);
    for (const char *name : {"BACKIMG", "STRINGS", "TITLE", "CHARA"}) {
        const std::string source = std::string("assets/src/") + name + ".png";
        EXPECT_TRUE(ReadFileBytes((tree / source).string()) ==
                    ReadFileBytes((tree / "art" / (std::string(name) + ".png")).string()))
            << source << " is the picture given";
    }
    ExpectSoundTree(tree, before);
}

// TITLE and CHARA replaced: BACKIMG and STRINGS keep their colours, each at its old
// index (so their pixels stay as they were), and get sources of their own.
TEST(ToolPalette, BitmapsNotGivenKeepTheirColours) {
    const fs::path tree = MakeTree("palette_two", TreeFrom::GENERATOR);
    const AssetFile oldBack = TreeBitmap(tree, "BACKIMG");
    const AssetFile oldStrings = TreeBitmap(tree, "STRINGS");
    const MadeUpPictures p = MakePictures(1, 40);
    const ToolRun run = Palette(tree, {{"TITLE", &p.title}, {"CHARA", &p.chara}});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectShows(TreeBitmap(tree, "TITLE"), p.title);
    ExpectShows(TreeBitmap(tree, "CHARA"), p.chara);
    for (const AssetFile *old : {&oldBack, &oldStrings}) {
        const AssetFile now = TreeBitmap(tree, old->name);
        ExpectShows(now, PictureOf(*old));
        EXPECT_TRUE(std::equal(now.bytes.begin() + PIXELS_OFFSET, now.bytes.end(),
                               old->bytes.begin() + PIXELS_OFFSET, old->bytes.end()))
            << old->name << "'s pixels moved";
        EXPECT_TRUE(fs::exists(tree / "assets/src" / (old->name + ".png")));
    }
    ExpectSoundTree(tree, Table(oldBack));
}

TEST(ToolPalette, TooManyColoursNameThePictureThatGoesPast256) {
    const fs::path tree = MakeTree("palette_too_many", TreeFrom::GENERATOR);
    const MadeUpPictures p = MakePictures(200, 50);
    fs::create_directories(tree / "art");
    const auto before = Snapshot(tree);
    const ToolRun run = Palette(tree, {{"BACKIMG", &p.backimg},
                                       {"STRINGS", &p.strings},
                                       {"TITLE", &p.title},
                                       {"CHARA", &p.chara}});
    EXPECT_EQ(run.status, 1);
    // 4 kept + 200 + 10 + 52 + 20 colours.
    EXPECT_EQ(run.err, "brinto-assets: palette: 286 colours with the 4 kept entries, 30 too many "
                       "for 256: art/TITLE.png goes past 256, adding 52 colours to the 214 before "
                       "it; nothing written\n");
    auto after = Snapshot(tree);
    for (const char *name :
         {"art/BACKIMG.png", "art/STRINGS.png", "art/TITLE.png", "art/CHARA.png"}) {
        after.erase(name);
    }
    EXPECT_TRUE(after == before) << "the tree changed";
}

TEST(ToolPalette, RefusesPicturesThatBreakTheirRulesOrAreNotNamedForABitmap) {
    const MadeUpPictures p = MakePictures(10, 10);
    Picture painted = p.title;
    painted.At(0, 0) = MadeUp(200);
    const struct {
        const char *name;
        std::vector<Given> pictures;
        const char *message;
    } cases[] = {
        {"broken_rule",
         {{"CHARA", &p.chara}, {"TITLE", &painted}},
         "brinto-assets: art/TITLE.png: the logo band, rows 0 to 99, must be transparent outside "
         "its lettering's place, columns 23 to 605 of rows 9 to 86: 1 pixel: (0, 0)\n"
         "brinto-assets: art/TITLE.png: nothing written\n"},
        {"not_named_for_a_bitmap",
         {{"title", &p.title}},
         "brinto-assets: art/title.png: a picture for the palette is named after the bitmap it "
         "becomes: BACKIMG.png, STRINGS.png, TITLE.png or CHARA.png\n"},
        {"wrong_size",
         {{"CHARA", &p.title}},
         "brinto-assets: art/CHARA.png: CHARA must be 192 x 112 pixels; this picture is 640 x 480\n"
         "brinto-assets: art/CHARA.png: nothing written\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tree = MakeTree(std::string("palette_") + c.name, TreeFrom::GENERATOR);
        const auto before = Snapshot(tree);
        const ToolRun run = Palette(tree, c.pictures);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message);
        auto after = Snapshot(tree);
        after.erase("art");
        for (const Given &given : c.pictures) {
            after.erase(std::string("art/") + given.name + ".png");
        }
        EXPECT_TRUE(after == before) << "the tree changed";
    }
}

} // namespace
