// The controls table's reader: good lines and what they give (keys, buttons, touch
// controls), and bad tables refused whole with the line and the reason.
#include "controls/controls_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "case_name.h"

namespace {

using controls::Place;

// Each number in the list is a bit position, so Bits({A, START}) gives 1 << 0 | 1 << 9 = 0x201. An
// empty list gives 0, and naming a button twice changes nothing because the bits are ORed.
unsigned Bits(std::initializer_list<int> buttons) {
    unsigned bits = 0;
    for (const int button : buttons) {
        bits |= 1u << button;
    }
    return bits;
}

// One control as the reader should return it. Initialisers fill the fields by position, so a new
// or moved field means touching every list of the suite below.
struct Wanted {
    int vk;
    unsigned buttons;
    Place place;
    const char *name;
    bool ask;
};

// The controls stand in the order of the lines that define them. Comment lines and blank lines add
// no entry, so the index here can be smaller than the line number.
struct GoodCase {
    const char *name;
    const char *text;
    std::vector<Wanted> controls;
};

class GoodTable : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodTable, GivesTheControls) {
    const GoodCase &c = GetParam();
    controls::Table table;
    controls::Problem problem;
    // Stops the test on a refusal, before the table is looked at, and prints the line and reason
    // the reader gave.
    ASSERT_TRUE(controls::ReadTable(c.text, std::strlen(c.text), &table, &problem))
        << "line " << problem.line << ": " << problem.reason;
    // Has to be an ASSERT: the loop below runs to table.count and indexes c.controls with it, so a
    // larger count would read past the wanted list.
    ASSERT_EQ(table.count, static_cast<int>(c.controls.size()));
    for (int i = 0; i < table.count; ++i) {
        SCOPED_TRACE(i);
        const controls::Control &got = table.controls[i];
        const Wanted &wanted = c.controls[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.vk, wanted.vk);
        EXPECT_EQ(got.buttons, wanted.buttons);
        EXPECT_EQ(got.place, wanted.place);
        EXPECT_STREQ(got.name, wanted.name);
        EXPECT_EQ(got.ask, wanted.ask);
    }
}

// Standard layout button numbers.
constexpr int A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, LT = 6, RT = 7, BACK = 8, START = 9,
              LSTICK = 10, RSTICK = 11, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15, HOME = 16;

// A line has three fields, so a key without a touch control still needs its second bar, as in "S |
// B |". Fields may stand tight against the bars ("Down|Down|dpad Down"). CommentAfterALine checks
// that both the text from # on and the carriage return stay out of the name. TwelveLetter has
// exactly 12 characters, the longest name taken; the bad cases try 13.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodTable,
    testing::Values(
        GoodCase{"Empty", "", {}},
        GoodCase{"OnlyCommentsAndBlanks", "# a comment\n\n   \n\t# another\n", {}},
        GoodCase{"OneButton", "S | B |", {{'S', Bits({B}), Place::None, "", false}}},
        GoodCase{"TwoButtons",
                 "Space | A Start | actions Start",
                 {{VK_SPACE, Bits({A, START}), Place::Actions, "Start", false}}},
        GoodCase{"TouchOnly", "Enter | | bar Menu", {{VK_RETURN, 0, Place::Bar, "Menu", false}}},
        GoodCase{"AsksFirst",
                 "Escape | Back | bar Quit ask",
                 {{VK_ESCAPE, Bits({BACK}), Place::Bar, "Quit", true}}},
        GoodCase{"DpadArrows",
                 "Up | Up | dpad Up\nDown|Down|dpad Down\nLeft | Left | dpad Left\n"
                 "Right | Right | dpad Right",
                 {{VK_UP, Bits({UP}), Place::Dpad, "Up", false},
                  {VK_DOWN, Bits({DOWN}), Place::Dpad, "Down", false},
                  {VK_LEFT, Bits({LEFT}), Place::Dpad, "Left", false},
                  {VK_RIGHT, Bits({RIGHT}), Place::Dpad, "Right", false}}},
        GoodCase{"EveryButtonName",
                 "A | A B X Y LB RB | \nB | LT RT Back Start |\nC | LStick RStick Up Down |\n"
                 "D | Left Right Home |",
                 {{'A', Bits({A, B, X, Y, LB, RB}), Place::None, "", false},
                  {'B', Bits({LT, RT, BACK, START}), Place::None, "", false},
                  {'C', Bits({LSTICK, RSTICK, UP, DOWN}), Place::None, "", false},
                  {'D', Bits({LEFT, RIGHT, HOME}), Place::None, "", false}}},
        GoodCase{"LettersDigitsAndFunctionKeys",
                 "Z | X |\n0 | Y |\n9 | LB |\nF1 | RB |\nF12 | LT |",
                 {{'Z', Bits({X}), Place::None, "", false},
                  {'0', Bits({Y}), Place::None, "", false},
                  {'9', Bits({LB}), Place::None, "", false},
                  {VK_F1, Bits({RB}), Place::None, "", false},
                  {VK_F1 + 11, Bits({LT}), Place::None, "", false}}},
        GoodCase{"CommentAfterALine",
                 "P | Y | actions Pause  # the guide's pause\r\n",
                 {{'P', Bits({Y}), Place::Actions, "Pause", false}}},
        GoodCase{"LongestName",
                 "P | | actions TwelveLetter",
                 {{'P', 0, Place::Actions, "TwelveLetter", false}}},
        GoodCase{"NoNewlineAtTheEnd", "P | Y |", {{'P', Bits({Y}), Place::None, "", false}}}),
    CaseName());

// The line counts from 1. The reason is compared as a whole string, so rewording a message in the
// reader means rewording it here too.
struct BadCase {
    const char *name;
    const char *text;
    int line;
    const char *reason;
};

class BadTable : public testing::TestWithParam<BadCase> {};

TEST_P(BadTable, IsRefusedWithTheLineAndTheReason) {
    const BadCase &c = GetParam();
    controls::Table table;
    // A count no reader would give, so that the check for 0 at the end proves that the refusal
    // itself cleared the table.
    table.count = -1;
    controls::Problem problem;
    EXPECT_FALSE(controls::ReadTable(c.text, std::strlen(c.text), &table, &problem));
    EXPECT_EQ(problem.line, c.line);
    EXPECT_STREQ(problem.reason, c.reason);
    EXPECT_EQ(table.count, 0) << "no part of a bad table is kept";
}

const char GOOD_LINES[] = "# the skeleton's start\nUp | Up | dpad Up\nSpace | A | actions Go\n";

std::string After(const char *line) {
    return std::string(GOOD_LINES) + line;
}

// Named strings at namespace scope because BadCase stores bare pointers: c_str() of a temporary
// would be dangling by the time the test runs.
const std::string UNKNOWN_KEY = After("Tab | B |\n");
const std::string DUPLICATE_KEY = After("Space | B |\n");
const std::string DUPLICATE_BUTTON = After("S | B A |\n");
const std::string DUPLICATE_NAME = After("S | B | actions Go\n");
const std::string UNKNOWN_BUTTON = After("S | B C |\n");

std::string TooManyKeys() {
    std::string text;
    for (char key = 'A'; key <= 'Z'; ++key) {
        // The key is made a std::string first; a plain char plus a literal would move the
        // literal's pointer instead of joining text.
        text += std::string(1, key) + " | | bar " + key + "\n";
    }
    return text + "0 | | bar K0\n1 | | bar K1\n2 | | bar K2\n";
}
const std::string TOO_MANY_KEYS = TooManyKeys();

INSTANTIATE_TEST_SUITE_P(
    Lines, BadTable,
    testing::Values(BadCase{"UnknownKey", UNKNOWN_KEY.c_str(), 4, "unknown key 'Tab'"},
                    BadCase{"KeyInLowerCase", "space | A |", 1, "unknown key 'space'"},
                    BadCase{"FunctionKeyPastF12", "F13 | A |", 1, "unknown key 'F13'"},
                    BadCase{"TwoKeys", "S T | A |", 1, "expected one key, found 2 words"},
                    BadCase{"NoKey", " | A |", 1, "expected one key, found 0 words"},
                    BadCase{"DuplicateKey", DUPLICATE_KEY.c_str(), 4,
                            "the key Space is given on line 3 already"},
                    BadCase{"UnknownButton", UNKNOWN_BUTTON.c_str(), 4, "unknown pad button 'C'"},
                    BadCase{"ButtonInLowerCase", "S | start |", 1, "unknown pad button 'start'"},
                    BadCase{"ButtonTwiceOnALine", "S | B B |", 1,
                            "the pad button B is named twice"},
                    BadCase{"ButtonOfAnotherKey", DUPLICATE_BUTTON.c_str(), 4,
                            "the pad button A holds the key of line 3 already"},
                    BadCase{"TwoFields", "S | B", 1,
                            "expected three fields, KEY | PAD BUTTONS | TOUCH CONTROL, found 2"},
                    BadCase{"FourFields", "S | B | bar Back | x", 1,
                            "expected three fields, KEY | PAD BUTTONS | TOUCH CONTROL, found 4"},
                    BadCase{"UnknownPlace", "S | B | corner Back", 1,
                            "unknown touch place 'corner': dpad, actions or bar"},
                    BadCase{"DpadForAnotherKey", "S | B | dpad Back", 1,
                            "the d-pad shows only the arrows Up, Down, Left and Right"},
                    BadCase{"NoName", "S | B | actions", 1, "the touch control has no name"},
                    BadCase{"NameTooLong", "S | B | actions ThirteenChars", 1,
                            "the name 'ThirteenChars' is longer than 12 characters"},
                    BadCase{"DuplicateName", DUPLICATE_NAME.c_str(), 4,
                            "the name Go is shown on line 3 already"},
                    BadCase{"WordAfterTheName", "S | B | actions Back now", 1,
                            "unexpected 'now' after the name: only ask may follow it"},
                    BadCase{"WordAfterAsk", "S | B | actions Back ask twice", 1,
                            "unexpected 'twice' after the name: only ask may follow it"},
                    BadCase{"NothingToHold", "S | |", 1,
                            "the key has neither a pad button nor a touch control"},
                    BadCase{"NotPlainText",
                            "S | B | actions B\xc3\xa4"
                            "ck",
                            1, "only plain printable ASCII may stand in a line"},
                    BadCase{"TooManyKeys", TOO_MANY_KEYS.c_str(), 29, "more than 28 keys"},
                    BadCase{"LongWordCutShort", "Averyveryverylongkeynamethatgoesonandon | A |", 1,
                            "unknown key 'Averyveryverylongkeyname...'"}),
    CaseName());

// A NUL inside the text is a character of its line, not its end.
TEST(ControlsTable, ReadsPastNoEndOfItsBytes) {
    // The first line is 8 bytes with its newline, and the NUL is byte 12 counted from 0. The
    // length passed as sizeof text - 1 drops the literal's own terminator but keeps that NUL,
    // where strlen would have stopped.
    const char text[] = "S | B |\nP | \0 |";
    controls::Table table;
    controls::Problem problem;
    EXPECT_FALSE(controls::ReadTable(text, sizeof text - 1, &table, &problem));
    EXPECT_EQ(problem.line, 2);
    EXPECT_STREQ(problem.reason, "only plain printable ASCII may stand in a line");
    // Uses the same table and problem again, so a good read must also work on objects that a
    // refused one has just written to.
    EXPECT_TRUE(controls::ReadTable(text, 8, &table, &problem)) << "the first line alone";
    EXPECT_EQ(table.count, 1);
}

// These are the words that open the third field of a line, as in "dpad Up", so a renamed place has
// to change in the reader and here together.
TEST(ControlsTable, NamesThePlacesAsTheTableWritesThem) {
    EXPECT_STREQ(controls::PlaceName(Place::Dpad), "dpad");
    EXPECT_STREQ(controls::PlaceName(Place::Actions), "actions");
    EXPECT_STREQ(controls::PlaceName(Place::Bar), "bar");
    EXPECT_STREQ(controls::PlaceName(Place::None), "");
}

} // namespace
