// The pixel kernels' paths for their tests: the SIMD ones this build and processor
// run, and a guard that puts back the path in force when a test ends.
#pragma once

#include "pixels/cpu_features.h"

#include <vector>

inline std::vector<pixels::Path> SimdPathsThatRun() {
    std::vector<pixels::Path> paths;
    for (pixels::Path path : pixels::ALL_PATHS) {
        if (path != pixels::Path::Portable && pixels::PathRuns(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

class PathGuard {
  public:
    PathGuard() : before(pixels::CurrentPath()) {}
    ~PathGuard() {
        pixels::UsePath(before);
    }
    PathGuard(const PathGuard &) = delete;
    PathGuard &operator=(const PathGuard &) = delete;

  private:
    pixels::Path before;
};
