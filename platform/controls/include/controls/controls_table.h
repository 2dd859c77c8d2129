// The game's controls table, as the maker writes it (assets/controls.txt): one line a
// game key,
//   KEY | PAD BUTTONS | TOUCH CONTROL
// the key by name (Up, Down, Left, Right, Space, Enter, Escape, A to Z, 0 to 9, F1 to
// F12), the standard layout's buttons that hold it (A B X Y LB RB LT RT Back Start
// LStick RStick Up Down Left Right Home, separated by spaces, none for no button), and
// the page's touch control that shows it: its place (dpad, actions or bar), its name
// (one word of up to MAX_NAME characters) and "ask" where pressing it asks first
// (the quit box), or nothing for none. The d-pad shows only the arrows. "#" starts a
// comment; blank lines are skipped. A table is read whole or not at all.
#pragma once

#include <cstddef>

namespace controls {

enum class Place { None, Dpad, Actions, Bar };

// With the four arrows a pad's stick always holds, a pad's keys fit 32 bits.
constexpr int MAX_CONTROLS = 28;
constexpr std::size_t MAX_NAME = 12;
constexpr int PAD_BUTTON_COUNT = 17;

struct Control {
    int vk;           // the virtual key the control holds
    unsigned buttons; // bit n: the standard layout's button n holds it
    Place place;      // where the page's touch control for it goes, None for none
    char name[MAX_NAME + 1];
    bool ask; // the touch control asks before it presses the key
};

struct Table {
    Control controls[MAX_CONTROLS];
    int count;
};

// Why a table cannot be read: the line (from 1) and the reason.
struct Problem {
    int line;
    char reason[160];
};

// Reads `size` bytes of table text into *table. False, with the first problem in
// *problem and *table left empty, when any line cannot be read: an unknown key, button
// or place, a key or a button or a name given twice, a name too long, more than
// MAX_CONTROLS keys.
bool ReadTable(const char *text, std::size_t size, Table *table, Problem *problem);

// The place's name as a table writes it ("dpad", "actions", "bar"; "" for None).
const char *PlaceName(Place place);

} // namespace controls
