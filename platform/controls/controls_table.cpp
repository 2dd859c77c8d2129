// The controls table's lines to controls: fields split on '|', words on spaces, each
// word looked up in the tables of key, button and place names below.
#include "controls/controls_table.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace controls {
namespace {

// Keys whose names are words. Letters, digits and function keys are not listed, because KeyNamed
// works their codes out from the name itself.
struct NamedKey {
    const char *name;
    int vk;
};

constexpr NamedKey namedKeys[] = {
    {"Up", VK_UP},       {"Down", VK_DOWN},    {"Left", VK_LEFT},     {"Right", VK_RIGHT},
    {"Space", VK_SPACE}, {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE},
};

// The standard layout's buttons by number.
constexpr const char *buttonNames[PAD_BUTTON_COUNT] = {
    "A",     "B",      "X",      "Y",  "LB",   "RB",   "LT",    "RT",  "Back",
    "Start", "LStick", "RStick", "Up", "Down", "Left", "Right", "Home"};

// Indexed by the Place enum's values, so the order here must follow None, Dpad, Actions, Bar. The
// empty string stands at None's index.
constexpr const char *placeNames[] = {"", "dpad", "actions", "bar"};

// The virtual key for a name, or 0 when there is none; Key takes 0 for unknown. Names are
// case-sensitive: "up" is not "Up".
int KeyNamed(const std::string &name) {
    // The virtual-key codes of A to Z and 0 to 9 are their ASCII codes, so the character is the
    // answer.
    if (name.size() == 1 &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return name[0];
    }
    // The first digit must be 1 to 9, which keeps out "F0" and "F01". "F12" gives 1 * 10 + 2 = 12,
    // then VK_F1 + 11 = 0x7B, VK_F12. "F1x" gives 0 and "F13" gives 13; both miss the range below
    // and end as unknown.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' &&
        name[1] <= '9') {
        const int number = name.size() == 2 ? name[1] - '0'
                           : name[2] >= '0' && name[2] <= '9'
                               ? (name[1] - '0') * 10 + (name[2] - '0')
                               : 0;
        if (number >= 1 && number <= 12) {
            return VK_F1 + number - 1;
        }
    }
    for (const NamedKey &key : namedKeys) {
        if (name == key.name) {
            return key.vk;
        }
    }
    return 0;
}

// The result is the bit number used in Control::buttons. Unknown is -1, since 0 is button "A".
int ButtonNamed(const std::string &name) {
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
        if (name == buttonNames[button]) {
            return button;
        }
    }
    return -1;
}

bool IsArrow(int vk) {
    return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
}

std::string Trimmed(const std::string &text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// For the last word `end` is npos: substr then takes the rest of the text, and the next search
// from npos finds nothing, which ends the loop. Blank text gives no words.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Empty fields are kept, so "Up | Up |" yields three fields, the last one empty. A bar at the very
// end leaves `at` equal to the length, where substr still gives an empty string.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = line.find('|', at);
        fields.push_back(Trimmed(line.substr(at, bar - at)));
        if (bar == std::string::npos) {
            return fields;
        }
        at = bar + 1;
    }
}

// A word quoted in a reason, cut short so that any word fits.
std::string Quoted(const std::string &word) {
    constexpr std::size_t LONGEST = 24;
    return "'" + (word.size() > LONGEST ? word.substr(0, LONGEST) + "..." : word) + "'";
}

// Reads one line at a time into the table, and checks it against the lines already added. It fills
// the table as it goes; ReadTable empties it again on failure.
class Reader {
  public:
    Reader(Table *table, Problem *problem) : table(table), problem(problem) {}

    // The comment is cut off before the characters are checked, so a comment may hold any bytes,
    // UTF-8 included. With no '#', find gives npos and the whole line stays.
    bool Line(int number, const std::string &text) {
        line = number;
        const std::string content = Trimmed(text.substr(0, text.find('#')));
        if (content.empty()) {
            return true;
        }
        for (const char c : content) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte >= 0x7F) {
                return Fail("only plain printable ASCII may stand in a line");
            }
        }
        const std::vector<std::string> fields = Fields(content);
        if (fields.size() != 3) {
            return Fail("expected three fields, KEY | PAD BUTTONS | TOUCH CONTROL, found %zu",
                        fields.size());
        }
        // Tested before the fields are parsed, and it keeps the index that Add writes to inside
        // both arrays.
        if (table->count == MAX_CONTROLS) {
            return Fail("more than %d keys", MAX_CONTROLS);
        }
        // Zeroed, so that an empty field means no buttons, Place::None and an empty name. The
        // steps stop at the first failure, and their order matters: Touch needs the key that Key
        // found, and Add comes last so that the line is not compared with itself.
        Control control{};
        return Key(fields[0], &control) && Buttons(fields[1], &control) &&
               Touch(fields[2], &control) && Add(control);
    }

  private:
    // Returns false so that a check can report and leave in one statement. A reason longer than
    // the buffer is cut short, still null-terminated.
    bool Fail(const char *format, ...) {
        problem->line = line;
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(problem->reason, sizeof problem->reason, format, arguments);
        va_end(arguments);
        return false;
    }

    bool Key(const std::string &field, Control *control) {
        const std::vector<std::string> words = Words(field);
        if (words.size() != 1) {
            return Fail("expected one key, found %zu words", words.size());
        }
        control->vk = KeyNamed(words[0]);
        if (control->vk == 0) {
            return Fail("unknown key %s", Quoted(words[0]).c_str());
        }
        for (int i = 0; i < table->count; ++i) {
            if (table->controls[i].vk == control->vk) {
                return Fail("the key %s is given on line %d already", words[0].c_str(), lines[i]);
            }
        }
        return true;
    }

    // Sets one bit a button: "A Start" gives bits 0 and 9, 0x201. An empty field leaves the mask
    // at 0.
    bool Buttons(const std::string &field, Control *control) {
        for (const std::string &word : Words(field)) {
            const int button = ButtonNamed(word);
            if (button < 0) {
                return Fail("unknown pad button %s", Quoted(word).c_str());
            }
            const unsigned bit = 1u << button;
            // The current line is not in the table yet, so a repeat within it needs this test of
            // its own.
            if ((control->buttons & bit) != 0) {
                return Fail("the pad button %s is named twice", word.c_str());
            }
            for (int i = 0; i < table->count; ++i) {
                if ((table->controls[i].buttons & bit) != 0) {
                    return Fail("the pad button %s holds the key of line %d already", word.c_str(),
                                lines[i]);
                }
            }
            control->buttons |= bit;
        }
        return true;
    }

    bool Touch(const std::string &field, Control *control) {
        const std::vector<std::string> words = Words(field);
        if (words.empty()) {
            return true;
        }
        for (int place = 1; place < static_cast<int>(sizeof placeNames / sizeof *placeNames);
             ++place) {
            if (words[0] == placeNames[place]) {
                control->place = static_cast<Place>(place);
            }
        }
        // Still None when no name matched, as the control started zeroed.
        if (control->place == Place::None) {
            return Fail("unknown touch place %s: dpad, actions or bar", Quoted(words[0]).c_str());
        }
        if (control->place == Place::Dpad && !IsArrow(control->vk)) {
            return Fail("the d-pad shows only the arrows Up, Down, Left and Right");
        }
        if (words.size() < 2) {
            return Fail("the touch control has no name");
        }
        const std::string &name = words[1];
        // Must come before the copy below: the array has room for MAX_NAME characters and the
        // terminator.
        if (name.size() > MAX_NAME) {
            return Fail("the name %s is longer than %zu characters", Quoted(name).c_str(),
                        MAX_NAME);
        }
        // Rows without a touch control have an empty name, which cannot equal a word.
        for (int i = 0; i < table->count; ++i) {
            if (name == table->controls[i].name) {
                return Fail("the name %s is shown on line %d already", name.c_str(), lines[i]);
            }
        }
        std::memcpy(control->name, name.c_str(), name.size() + 1);
        if (words.size() > 2) {
            if (words[2] != "ask" || words.size() > 3) {
                // Quotes the word that does not belong: for "bar Quit ask now" it is "now", at
                // index 3; for "bar Quit now" it is index 2.
                return Fail("unexpected %s after the name: only ask may follow it",
                            Quoted(words[words.size() > 2 && words[2] == "ask" ? 3 : 2]).c_str());
            }
            control->ask = true;
        }
        return true;
    }

    // Refuses a key that nothing would hold, such as "F5 | |". The line number is stored at the
    // control's own index, so that later duplicates can name it.
    bool Add(const Control &control) {
        if (control.buttons == 0 && control.place == Place::None) {
            return Fail("the key has neither a pad button nor a touch control");
        }
        lines[table->count] = line;
        table->controls[table->count++] = control;
        return true;
    }

    Table *table;
    Problem *problem;
    int line = 0;
    int lines[MAX_CONTROLS] = {}; // the line each control was read from
};

} // namespace

// The text needs no terminating null, as the search for a newline is bounded by `size`. Empty text
// is a valid table with no controls.
bool ReadTable(const char *text, std::size_t size, Table *table, Problem *problem) {
    *table = Table{};
    *problem = Problem{};
    Reader reader(table, problem);
    int number = 0;
    std::size_t at = 0;
    while (at < size) {
        const void *newline = std::memchr(text + at, '\n', size - at);
        const std::size_t end =
            newline == nullptr
                ? size
                : static_cast<std::size_t>(static_cast<const char *>(newline) - text);
        // Lines may end in CR LF; a CR left in place would be refused as a control character.
        std::string line(text + at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank and comment lines are counted too, so the number in a problem is the line's place
        // in the text.
        if (!reader.Line(++number, line)) {
            *table = Table{};
            return false;
        }
        // Steps over the newline. Without a final newline, `end` is `size` and the loop ends.
        at = end + 1;
    }
    return true;
}

const char *PlaceName(Place place) {
    return placeNames[static_cast<int>(place)];
}

} // namespace controls
