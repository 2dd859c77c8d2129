// F10's picture of the screen: the file holds the frame last presented and the
// palette it was shown through, read back with libpng; the game never hears the key;
// names never taken twice; the pictures folder found as the desktop names it.
#include "case_name.h"
#include "picture/picture_file.h"
#include "png_read_back.h"
#include "saved_environment.h"
#include "sdl_backend_fixture.h"
#include "sdl/pictures_folder.h"
#include "sdl/screen_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Win32 codes of the function keys are consecutive, so nine past F1 is F10.
constexpr int F10 = VK_F1 + 9;

// A fresh folder of its own under the system's temporary folder, removed at the end.
class TemporaryFolder {
  public:
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
    // name afterwards. When no folder can be made, path stays empty; ScreenPictureTest::SetUp
    // checks for that.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "brinto-pictures-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TemporaryFolder() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program if it left a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The stream-buffer iterators read raw characters, so bytes that look like white space are kept. A
// file that cannot be opened comes back as an empty vector.
std::vector<std::uint8_t> FileBytes(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Makes the folders above the file first. The stream is a temporary, so the file is flushed and
// closed before the function returns, and the code under test sees the whole text.
void WriteText(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Lists the entries directly inside the folder, subfolders included, so a count of them also shows
// up stray folders.
std::vector<fs::path> FilesIn(const fs::path &folder) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    // Directory iteration has no promised order; sorting makes files[0] and the comparisons
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Each index at (x, y) of the frame drawn: every one of the 256 in many places.
std::uint8_t IndexAt(int x, int y, int frame) {
    // The cast keeps the sum modulo 256: at (100, 50) of frame 1, 300 + 350 + 11 = 661 becomes
    // 149. As 3 is odd, any 256 neighbouring pixels of a row hold every index once. The frame
    // number shifts the whole pattern, so the first pixel is 11 in frame 1 and 22 in frame 2.
    return static_cast<std::uint8_t>(x * 3 + y * 7 + frame * 11);
}

// Red equals the index, so no two entries share a colour. Entry 0 is (0, 255, 1) and entry 255 is
// (255, 0, 252), neither black nor white, which lets a test see whether the screen replaced them.
PALETTEENTRY ColourOf(int index) {
    return {static_cast<BYTE>(index), static_cast<BYTE>(255 - index),
            static_cast<BYTE>(index * 5 + 1), 0};
}

class ScreenPictureTest : public SdlBackendTest {
  protected:
    // The variable is set before the base fixture starts, so it already points at the fresh folder
    // for everything that fixture brings up. Without a folder the test stops here, before a
    // picture could go elsewhere.
    void SetUp() override {
        ASSERT_FALSE(pictures.path.empty());
        setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
        SdlBackendTest::SetUp();
    }

    void TearDown() override {
        // Still null in a test that never called UsePalette.
        if (palette) {
            palette->Release();
        }
        SdlBackendTest::TearDown();
    }

    // The flags decide whether entries 0 and 255 are the caller's or reserved. Call it once per
    // test: a second call would overwrite the pointer and the first palette would never be
    // released.
    void UsePalette(DWORD flags) {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i) {
            entries[i] = ColourOf(i);
        }
        ASSERT_EQ(directDraw->CreatePalette(flags, entries, &palette, nullptr), DD_OK);
        ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    }

    // Draws frame number `frame` into the back buffer, flipped to the screen or not.
    void Draw(int frame, bool flip) {
        // A fatal assertion only returns from the function it stands in; the wrapper makes this
        // function return as well, and the tests wrap their calls to Draw for the same reason.
        ASSERT_NO_FATAL_FAILURE(FillBack([frame](int x, int y) { return IndexAt(x, y, frame); }));
        if (flip) {
            ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
        }
    }

    // F10 pressed (held long enough to repeat) and let go: what was said about it.
    std::string PressF10() {
        // Everything written to standard error during the press, its repeat and the release is
        // returned. ExpectPictureOf compares it exactly and wants a single file, so a repeat that
        // took a second picture would fail there.
        testing::internal::CaptureStderr();
        PushKey(SDL_SCANCODE_F10, true);
        PushKey(SDL_SCANCODE_F10, true, true);
        PushKey(SDL_SCANCODE_F10, false);
        return testing::internal::GetCapturedStderr();
    }

    // The one picture written, read back, or a failure.
    void ExpectPictureOf(int frame, const std::string &told, bool reserved) {
        // The count is asserted, not just expected, because files[0] is used right after it.
        const std::vector<fs::path> files = FilesIn(pictures.path);
        ASSERT_EQ(files.size(), 1u) << told;
        EXPECT_EQ(told, BRINTO_GAME_FILE ": picture of the screen in " + files[0].string() + "\n");
        const PngReadBack back = ReadPng(FileBytes(files[0]));
        ASSERT_TRUE(back.read) << back.error;
        EXPECT_EQ(back.width, 640u);
        EXPECT_EQ(back.height, 480u);
        EXPECT_EQ(back.bitDepth, 8);
        EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_PALETTE);
        // Must hold before the loop below indexes all 256 entries.
        ASSERT_EQ(back.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            // Without DDPCAPS_ALLOW256 the screen shows the first entry black and the
            // last white.
            PALETTEENTRY want = ColourOf(i);
            if (reserved && (i == 0 || i == 255)) {
                const BYTE level = i == 0 ? 0 : 255;
                want = {level, level, level, 0};
            }
            const png_color got = back.palette[static_cast<std::size_t>(i)];
            ASSERT_EQ(got.red, want.peRed) << "entry " << i;
            ASSERT_EQ(got.green, want.peGreen) << "entry " << i;
            ASSERT_EQ(got.blue, want.peBlue) << "entry " << i;
        }
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Asserting stops at the first wrong pixel; otherwise one shifted picture could
                // report up to 307,200 failures.
                ASSERT_EQ(back.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                          IndexAt(x, y, frame))
                    << "at " << x << ", " << y;
            }
        }
    }

    // The order of these members matters: the environment is saved and the variable unset before
    // SetUp sets it, and at the end the variable is put back before the folder is removed.
    TemporaryFolder pictures;
    SavedEnvironment environment{"XDG_PICTURES_DIR"};
    IDirectDrawPalette *palette = nullptr;
};

// The frame on the screen, not the one being drawn behind it; the game neither sees
// F10's state nor hears its messages.
TEST_F(ScreenPictureTest, F10WritesTheFrameShownWithItsPaletteUnseenByTheGame) {
    ASSERT_NO_FATAL_FAILURE(UsePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256));
    ASSERT_NO_FATAL_FAILURE(Draw(1, true));
    // Frame 2 stays in the back buffer. A picture taken from there would begin with index 22
    // instead of frame 1's 11.
    ASSERT_NO_FATAL_FAILURE(Draw(2, false));
    // Drops the messages that came before the press, so that whatever is found afterwards was
    // caused by F10.
    received.clear();
    const std::string told = PressF10();
    ExpectPictureOf(1, told, false);
    // The key is already up again, so this also covers the Win32 bit that tells of a press since
    // the last call.
    EXPECT_EQ(GetAsyncKeyState(F10), 0);
    EXPECT_TRUE(received.empty()) << "the window received " << received.size() << " messages";
}

// Without DDPCAPS_ALLOW256 the file must hold black and white at the two ends, not the (0, 255, 1)
// and (255, 0, 252) that the palette was created with.
TEST_F(ScreenPictureTest, ThePaletteIsTheOneTheScreenShowed) {
    ASSERT_NO_FATAL_FAILURE(UsePalette(DDPCAPS_8BIT));
    ASSERT_NO_FATAL_FAILURE(Draw(3, true));
    ExpectPictureOf(3, PressF10(), true);
}

// Two pictures within the same second: two files, the second never over the first.
TEST_F(ScreenPictureTest, EachPressWritesAFileOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(UsePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256));
    ASSERT_NO_FATAL_FAILURE(Draw(1, true));
    PressF10();
    ASSERT_NO_FATAL_FAILURE(Draw(2, true));
    PressF10();
    const std::vector<fs::path> files = FilesIn(pictures.path);
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::uint8_t> seen;
    for (const fs::path &file : files) {
        const PngReadBack back = ReadPng(FileBytes(file));
        ASSERT_TRUE(back.read) << file << ": " << back.error;
        seen.push_back(back.rows[0][0]);
    }
    // The order of the names does not tell the order of the presses: within one second "-2.png"
    // sorts before ".png", as '-' comes before '.', while across a change of second the first
    // press sorts first. Sorting the first pixels, 11 and 22, makes the check hold either way.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{IndexAt(0, 0, 1), IndexAt(0, 0, 2)}));
}

// Neither a palette nor a frame has been set up, so the press has to be answered with a message
// alone.
TEST_F(ScreenPictureTest, BeforeAnythingIsShownSaysSoAndWritesNothing) {
    EXPECT_EQ(PressF10(), BRINTO_GAME_FILE ": no picture of the screen: nothing is shown yet\n");
    EXPECT_TRUE(FilesIn(pictures.path).empty());
}

// Takes the date as people write it; tm counts years from 1900 and months from 0, so January 2024
// is stored as 124 and 0. The remaining fields stay zero, and nothing normalises the date.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

struct NameCase {
    const char *name;
    std::tm when;
    // Counts from 1; the first attempt adds nothing to the name, later ones add "-2", "-3" and so
    // on.
    int attempt;
    const char *file;
};

const NameCase nameCases[] = {
    {"First", At(2024, 1, 31, 23, 59, 59), 1, BRINTO_GAME_FILE "-20240131-235959.png"},
    {"Second", At(2024, 1, 31, 23, 59, 59), 2, BRINTO_GAME_FILE "-20240131-235959-2.png"},
    {"Tenth", At(2024, 1, 31, 23, 59, 59), 10, BRINTO_GAME_FILE "-20240131-235959-10.png"},
    {"SingleDigitsPadded", At(2025, 3, 4, 5, 6, 7), 1, BRINTO_GAME_FILE "-20250304-050607.png"},
    {"Midnight", At(1999, 12, 31, 0, 0, 0), 3, BRINTO_GAME_FILE "-19991231-000000-3.png"},
};

class PictureFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PictureFileNameTest, IsTheLocalTimeAndTheAttempt) {
    EXPECT_EQ(PictureFileName(GetParam().when, GetParam().attempt), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Names, PictureFileNameTest, testing::ValuesIn(nameCases), CaseName());

// The same moment as the first name cases, so the names expected below share their stem.
const std::tm WHEN = At(2024, 1, 31, 23, 59, 59);

// A name taken by a file or by a folder is passed over, and what was there stays.
TEST(WriteNewPicture, NeverWritesOverWhatIsThere) {
    TemporaryFolder folder;
    WriteText(folder.path / BRINTO_GAME_FILE "-20240131-235959.png", "taken");
    fs::create_directory(folder.path / BRINTO_GAME_FILE "-20240131-235959-2.png");
    std::string problem;
    // The folder is passed with a slash at its end, yet the path expected below has just one
    // separator.
    const std::string path = WriteNewPicture(folder.path.string() + "/", WHEN, {1, 2, 3}, problem);
    EXPECT_EQ(path, (folder.path / BRINTO_GAME_FILE "-20240131-235959-3.png").string()) << problem;
    EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FileBytes(folder.path / BRINTO_GAME_FILE "-20240131-235959.png"),
              (std::vector<std::uint8_t>{'t', 'a', 'k', 'e', 'n'}));
    // The taken file, the taken folder and the new picture: nothing else is left behind.
    EXPECT_EQ(FilesIn(folder.path).size(), 3u);
}

// Fixes the limit at 1,000 attempts. With all of them taken the result is an empty path, and the
// problem names the first attempt's file, the one without a number.
TEST(WriteNewPicture, GivesUpWhenEveryNameOfTheSecondIsTaken) {
    TemporaryFolder folder;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        WriteText(folder.path / PictureFileName(WHEN, attempt), "");
    }
    std::string problem;
    EXPECT_EQ(WriteNewPicture(folder.path.string(), WHEN, {1}, problem), "");
    EXPECT_EQ(problem, "every name in " + folder.path.string() +
                           "/ for " BRINTO_GAME_FILE "-20240131-235959.png is taken");
    EXPECT_EQ(FilesIn(folder.path).size(), 1000u);
}

struct UnwritableCase {
    const char *name;
    const char *folder; // under a fresh folder
    const char *reason;
};

// The reasons are the system's own error texts: the first folder does not exist, and the second is
// a regular file used as part of a path.
const UnwritableCase unwritableCases[] = {
    {"MissingFolder", "missing", "No such file or directory"},
    {"FileForAFolder", "file", "Not a directory"},
};

class UnwritableFolderTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableFolderTest, NamesThePathAndTheReasonAndLeavesNothing) {
    TemporaryFolder folder;
    WriteText(folder.path / "file", "");
    const std::string where = (folder.path / GetParam().folder).string();
    std::string problem;
    EXPECT_EQ(WriteNewPicture(where, WHEN, {1}, problem), "");
    EXPECT_EQ(problem, where + "/" BRINTO_GAME_FILE "-20240131-235959.png: " + GetParam().reason);
    // Only the file made above remains, so the missing folder was not created. The problem names
    // the first attempt, so these errors are not treated as a taken name.
    EXPECT_EQ(FilesIn(folder.path).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest, testing::ValuesIn(unwritableCases),
                         CaseName());

struct UserDirsCase {
    const char *name;
    const char *text; // of user-dirs.dirs
    const char *home;
    // Empty when the text names no usable folder.
    const char *folder;
};

// $HOME counts only at the start of the value and when a slash or the closing quote follows, so
// $HOMEDIR gives nothing. With no home known, such a line gives nothing either, rather than a
// folder at the root. The last case ends at its first zero byte, as any C string does.
const UserDirsCase userDirsCases[] = {
    {"UnderHome", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann", "/home/ann/Pictures"},
    {"AmongTheOthers",
     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
     "/home/ann", "/home/ann/Bilder"},
    {"Absolute", "XDG_PICTURES_DIR=\"/srv/shots\"\n", "/home/ann", "/srv/shots"},
    {"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann", "/home/ann"},
    {"EscapedQuote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\"\"\n", "/home/ann",
     "/home/ann/My \"Best\""},
    {"Indented", "  \tXDG_PICTURES_DIR=\"$HOME/P\"\n", "/home/ann", "/home/ann/P"},
    {"WindowsLineEnds", "XDG_PICTURES_DIR=\"$HOME/P\"\r\n", "/home/ann", "/home/ann/P"},
    {"LastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ann",
     "/home/ann/B"},
    {"NoFinalLineEnd", "XDG_PICTURES_DIR=\"/p\"", "/home/ann", "/p"},
    {"CommentedOut", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann", ""},
    {"OnlyOtherFolders", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/ann", ""},
    {"Relative", "XDG_PICTURES_DIR=\"Pictures\"\n", "/home/ann", ""},
    {"NotQuoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", "/home/ann", ""},
    {"QuoteNeverClosed", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", "/home/ann", ""},
    {"AnotherVariableThanHome", "XDG_PICTURES_DIR=\"$HOMEDIR/x\"\n", "/home/ann", ""},
    {"NameWithASuffix", "XDG_PICTURES_DIRS=\"/p\"\n", "/home/ann", ""},
    {"UnderHomeWithoutOne", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "", ""},
    {"Empty", "", "/home/ann", ""},
    {"NotText", "\x89PNG\r\n\x1a\n\0\0\0", "/home/ann", ""},
};

class UserDirsTest : public testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirsTest, NamesThePicturesFolder) {
    EXPECT_EQ(PicturesFolderIn(GetParam().text, GetParam().home), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Files, UserDirsTest, testing::ValuesIn(userDirsCases), CaseName());

// The folder from the environment first, then from the desktop's file, then home; a
// folder named but not there is passed over. Paths are under a fresh folder.
struct FolderCase {
    const char *name;
    const char *picturesVariable; // XDG_PICTURES_DIR, or null for unset
    bool picturesAsGiven;         // the variable not under the fresh folder: relative
    const char *configVariable;   // XDG_CONFIG_HOME, or null for unset
    const char *userDirsAt;       // where user-dirs.dirs is written, or null
    const char *userDirs;
    std::vector<const char *> folders; // made before
    // Relative to the fresh folder, like the other paths, even when the variable itself is given
    // as it stands.
    const char *want;
};

// The first case makes both candidate folders, so only the order of preference decides. In the
// last, home/Pictures exists under the fresh folder, but the variable holds a relative path and
// home is wanted instead.
const FolderCase folderCases[] = {
    {"FromTheEnvironment",
     "shots",
     false,
     nullptr,
     "home/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
     {"shots", "home/Pictures"},
     "shots"},
    {"FromTheDesktopsFile",
     nullptr,
     false,
     nullptr,
     "home/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
     {"home/Pictures"},
     "home/Pictures"},
    {"EnvironmentFolderNotThere",
     "gone",
     false,
     nullptr,
     "home/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
     {"home/Pictures"},
     "home/Pictures"},
    {"FromTheConfigurationFolderNamed",
     nullptr,
     false,
     "settings",
     "settings/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
     {"home/Fotos"},
     "home/Fotos"},
    {"DesktopsFolderNotThere",
     nullptr,
     false,
     nullptr,
     "home/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
     {},
     "home"},
    {"NoDesktopFile", nullptr, false, nullptr, nullptr, "", {}, "home"},
    {"RelativeEnvironmentPassedOver",
     "home/Pictures",
     true,
     nullptr,
     nullptr,
     "",
     {"home/Pictures"},
     "home"},
};

class PicturesFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(PicturesFolderTest, IsTheFirstThatIsThere) {
    const FolderCase &c = GetParam();
    // Unsets all three variables first, so a null in the case really means unset and the settings
    // of whoever runs the tests have no effect.
    SavedEnvironment environment{"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
    TemporaryFolder root;
    // Made for every case, because home is the last resort and must be there to be chosen.
    fs::create_directory(root.path / "home");
    for (const char *folder : c.folders) {
        fs::create_directories(root.path / folder);
    }
    if (c.userDirsAt) {
        WriteText(root.path / c.userDirsAt, c.userDirs);
    }
    setenv("HOME", (root.path / "home").c_str(), 1);
    if (c.picturesVariable) {
        const std::string value =
            c.picturesAsGiven ? c.picturesVariable : (root.path / c.picturesVariable).string();
        setenv("XDG_PICTURES_DIR", value.c_str(), 1);
    }
    if (c.configVariable) {
        setenv("XDG_CONFIG_HOME", (root.path / c.configVariable).c_str(), 1);
    }
    EXPECT_EQ(PicturesFolder(), (root.path / c.want).string());
}

INSTANTIATE_TEST_SUITE_P(Places, PicturesFolderTest, testing::ValuesIn(folderCases), CaseName());

} // namespace
