// check_controls FILE: reads the game's controls table as the program will, and stops
// the build at the first line it cannot read with "FILE:LINE: reason".
#include "controls/controls_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_controls FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "%s: the controls table cannot be read\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    controls::Table table;
    controls::Problem problem;
    if (!controls::ReadTable(text.data(), text.size(), &table, &problem)) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], problem.line, problem.reason);
        return 1;
    }
    return 0;
}
