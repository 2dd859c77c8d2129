// Reading and replacing the tree's asset files with POSIX calls on the paths as
// given: no shell, nothing in a file name changes what is done.
#include "tree_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bitmap of the game is under half a megabyte.
constexpr std::size_t BITMAP_LIMIT = 1 << 20;

// Reads errno, so it has to be called before any other call that could change it.
std::string Failed(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// write may take only part of what it is given, so the loop goes on from done. An interrupted call
// is repeated; a result of 0 counts as failure, since repeating it might never end.
bool WriteWhole(int fd, const std::vector<std::uint8_t> &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The results of unlink are ignored: this runs only after a failure whose reason is already
// recorded.
void RemoveAll(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        unlink(path.c_str());
    }
}

} // namespace

std::string BitmapPath(const std::string &name) {
    return std::string(ASSET_DIR) + "/" + name + ".bmp";
}

std::string SourcePath(const std::string &name) {
    return std::string(SOURCE_DIR) + "/" + name + ".png";
}

bool ReadBytes(const std::string &path, std::size_t limit, std::vector<std::uint8_t> &bytes,
               std::string &reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = Failed("cannot open", path);
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor, so the answer is for the very file that is read below. A
    // folder can be opened for reading and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        reason = path + " is not a file";
        return false;
    }
    bytes.clear();
    std::uint8_t block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // The reason is made before close, which may change errno.
            reason = Failed("cannot read", path);
            close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        // Tested before the block is added, so bytes never grows past the limit; a file of exactly
        // the limit is accepted. The message shows whole MiB, 1 for BITMAP_LIMIT.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            reason = path + " is larger than " + std::to_string(limit >> 20) + " MiB";
            close(fd);
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    close(fd);
    return true;
}

// Succeeds only for a bitmap that decodes and has the shape's size. A false return can leave
// canvas and colors already filled, as with a wrong size, so callers must not use them then.
bool ReadBitmap(const AssetShape &shape, Canvas &canvas, ColorTable &colors, std::string &reason) {
    const std::string path = BitmapPath(shape.name);
    std::vector<std::uint8_t> bytes;
    // Tested first so that running in the wrong folder gets this advice and not a plain "cannot
    // open".
    if (access(ASSET_DIR, F_OK) != 0) {
        reason = "no assets/ folder here: run brinto-assets from the top of the tree";
        return false;
    }
    if (!ReadBytes(path, BITMAP_LIMIT, bytes, reason)) {
        return false;
    }
    std::string format;
    if (!DecodeBmp(bytes, canvas, colors, format)) {
        reason = path + " is not a bitmap of the game's format: " + format;
        return false;
    }
    if (canvas.width != shape.width || canvas.height != shape.height) {
        reason = path + " is " + std::to_string(canvas.width) + " x " +
                 std::to_string(canvas.height) + ", not " + std::to_string(shape.width) + " x " +
                 std::to_string(shape.height);
        return false;
    }
    return true;
}

// The first bitmap stands for all of them, as they share one table; its pixels are read and
// checked too, then dropped.
bool ReadSharedColors(ColorTable &colors, std::string &reason) {
    Canvas canvas;
    return ReadBitmap(ASSET_SHAPES[0], canvas, colors, reason);
}

// Works in two passes: every file is first written in full under a temporary name, and only when
// all of them are complete does the renaming start. A full disk or a failed write therefore leaves
// all the targets as they were.
bool WriteAll(const std::vector<FileToWrite> &files, std::string &reason) {
    std::vector<std::string> temporaries;
    for (const FileToWrite &file : files) {
        // rfind with position 0 tests only the start of the path. The folder is made when a file
        // needs it, and one that already exists is no error.
        if (file.path.rfind(std::string(SOURCE_DIR) + "/", 0) == 0 &&
            mkdir(SOURCE_DIR, 0777) != 0 && errno != EEXIST) {
            reason = Failed("cannot make", SOURCE_DIR);
            RemoveAll(temporaries);
            return false;
        }
        // mkstemp replaces the six X with characters that make a new name. It lies in the target's
        // folder because rename cannot move a file to another file system.
        std::string temporary = file.path + ".XXXXXX";
        const int fd = mkstemp(temporary.data());
        if (fd < 0) {
            reason = Failed("cannot write beside", file.path);
            RemoveAll(temporaries);
            return false;
        }
        // Recorded before the writing, so a failure there removes this file as well.
        temporaries.push_back(temporary);
        // mkstemp creates the file for its owner alone; the mode is widened so that others can
        // read the asset.
        const bool written = WriteWhole(fd, file.bytes) && fchmod(fd, 0644) == 0;
        // close comes first in the condition so that it runs even when the writing failed; it can
        // report a write error of its own.
        if (close(fd) != 0 || !written) {
            reason = Failed("cannot write", temporary);
            RemoveAll(temporaries);
            return false;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (std::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            reason = Failed("cannot replace", files[i].path);
            // The temporaries before this one already carry their final names, so only those from
            // here on are left to remove.
            RemoveAll({temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()});
            return false;
        }
    }
    return true;
}
