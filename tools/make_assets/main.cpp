// make_assets DIRECTORY: draws the four game bitmaps and writes them into DIRECTORY
// as BACKIMG.bmp, STRINGS.bmp, TITLE.bmp and CHARA.bmp, and the program's icon as
// brinto.ico (16, 32 and 48 pixels, for the Windows program) and brinto.png (48
// pixels, for the Linux packages). The output depends on nothing but this code: the
// same bytes on every run and every machine.
#include "artwork.h"
#include "bitmap_file.h"
#include "icon_writer.h"
#include "palette.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    const struct {
        const char *name;
        Canvas (*draw)();
    } assets[] = {{"BACKIMG", DrawBackImg},
                  {"STRINGS", DrawStrings},
                  {"TITLE", DrawTitle},
                  {"CHARA", DrawChara}};
    for (const auto &asset : assets) {
        const std::string path = directory + "/" + asset.name + ".bmp";
        if (!WriteFile(path, EncodeBmp(asset.draw(), Palette().colors))) {
            std::fprintf(stderr, "make_assets: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    const struct {
        const char *name;
        std::vector<std::uint8_t> bytes;
    } icons[] = {{"brinto.ico", EncodeIco({DrawIcon(16), DrawIcon(32), DrawIcon(48)})},
                 {"brinto.png", EncodePng(DrawIcon(48))}};
    for (const auto &icon : icons) {
        const std::string path = directory + "/" + icon.name;
        if (!WriteFile(path, icon.bytes)) {
            std::fprintf(stderr, "make_assets: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
