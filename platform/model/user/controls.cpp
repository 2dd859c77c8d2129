// The game's controls table, read whole from the module's CONTROLS resource once and
// kept: the pads' mapping and the page's touch controls come from it.
#include "kernel/kernel_state.h"
#include "model/video.h"

#include <cstdio>

namespace {

controls::Table table;
bool tableRead = false;

} // namespace

namespace host {

bool ReadControls(controls::Problem *problem) {
    tableRead = true;
    const std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
    if (!FindDataResource("CONTROLS", &bytes, &size)) {
        table = controls::Table{};
        *problem = controls::Problem{};
        std::snprintf(problem->reason, sizeof problem->reason,
                      "the program holds no controls table (CONTROLS)");
        return false;
    }
    return controls::ReadTable(reinterpret_cast<const char *>(bytes), size, &table, problem);
}

const controls::Table &Controls() {
    if (!tableRead) {
        controls::Problem problem;
        ReadControls(&problem);
    }
    return table;
}

} // namespace host
