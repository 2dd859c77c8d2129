// brinto-assets: the game's four bitmaps as pictures a paint program edits, and back
// into the tree in exactly the format the game needs.
#include "commands.h"
#include "new_palette.h"
#include "scenes/palette_indices.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads the command line and hands over to one of three commands, whose return value becomes the
// exit status. The command word is checked first, then the number of arguments, then the bitmap's
// name, and each mistake ends in Usage with status 2 before any file is touched. Status 1 is left
// to the commands themselves, so a script can tell a bad command line from a refused picture.
constexpr const char *USAGE = "usage: brinto-assets export NAME OUT.png\n"
                              "       brinto-assets import NAME IN.png\n"
                              "       brinto-assets palette IN.png...\n"
                              "       brinto-assets --help\n";

// A printf format: the transparent index twice, then the four kept indices.
constexpr const char *HELP =
    "\n"
    "The game's four bitmaps, BACKIMG, STRINGS, TITLE and CHARA, as PNG pictures. Run it\n"
    "from the top of the tree: it reads and writes the bitmaps in assets/.\n"
    "\n"
    "  export NAME OUT.png  writes assets/NAME.bmp as an indexed PNG with the shared\n"
    "                       palette, index %d (the transparent colour) fully transparent.\n"
    "  import NAME IN.png   makes assets/NAME.bmp from a PNG, indexed or true colour, with\n"
    "                       or without alpha, and keeps the PNG as assets/src/NAME.png.\n"
    "                       A fully transparent pixel becomes index %d; every other one\n"
    "                       must be opaque and of exactly one of the shared palette's\n"
    "                       colours, and the picture must keep NAME's layout: its size,\n"
    "                       the parts that must be opaque or transparent, the glyph cells\n"
    "                       and the character cell. Each broken rule is named with up to\n"
    "                       ten of its pixels, and then nothing is written.\n"
    "  palette IN.png...    makes a new shared palette for pictures that bring colours of\n"
    "                       their own, each named after the bitmap it becomes (TITLE.png,\n"
    "                       CHARA.png, ...): their colours, those of the bitmaps not given,\n"
    "                       and entries %d, %d, %d and %d kept as they are, 256 in all.\n"
    "                       Each picture is then imported and the other bitmaps rewritten\n"
    "                       onto the new palette.\n"
    "\n"
    "Exit status: 0 done; 1 refused or failed, with the reasons on standard error; 2 a\n"
    "command line it does not take.\n";

// Takes a plain pointer and uses it only during the call, so callers may pass the c_str() of a
// temporary string.
int Usage(const char *problem) {
    std::fprintf(stderr, "brinto-assets: %s\n%s", problem, USAGE);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // With argc at 0 both ends of the range are argv, giving an empty list instead of a start
    // beyond its end.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    // Help is recognised only as the sole argument; with more after it, "--help" falls through and
    // is reported as an unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(USAGE, stdout);
        // The arguments must stay in the order of HELP's %d places, and a literal percent sign
        // added to that text would have to be doubled.
        std::printf(HELP, TRANSPARENT_INDEX, TRANSPARENT_INDEX, KEPT_INDICES[0], KEPT_INDICES[1],
                    KEPT_INDICES[2], KEPT_INDICES[3]);
        return 0;
    }
    if (args.empty()) {
        return Usage("no command");
    }
    const std::string &command = args[0];
    // Handled ahead of the others because it takes any number of pictures from one up, where
    // export and import need exactly two arguments.
    if (command == "palette") {
        if (args.size() < 2) {
            return Usage("palette takes at least one picture");
        }
        // Everything after the command word, in the order typed, which is also the order in which
        // the pictures' colours are counted.
        return MakePalette({args.begin() + 1, args.end()});
    }
    if (command != "export" && command != "import") {
        return Usage(("no command '" + command + "'").c_str());
    }
    // Three counts the command word itself, then the name and the picture.
    if (args.size() != 3) {
        return Usage((command + " takes a bitmap's name and a picture").c_str());
    }
    // The name must match exactly, so "title" is refused where "TITLE" is taken.
    const AssetShape *shape = FindAssetShape(args[1]);
    if (shape == nullptr) {
        return Usage(("no bitmap '" + args[1] + "': BACKIMG, STRINGS, TITLE or CHARA").c_str());
    }
    // Only export and import get this far, so anything but export is import. The last argument is
    // the file to write for the one and the file to read for the other.
    return command == "export" ? ExportBitmap(*shape, args[2]) : ImportPicture(*shape, args[2]);
}
