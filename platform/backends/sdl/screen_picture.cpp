// The kept frame's PNG file in a new file of the pictures folder.
#include "sdl/screen_picture.h"

#include "picture/picture_file.h"
#include "sdl/pictures_folder.h"
#include "sdl/shown_frame.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Names tried for one second's pictures before giving up.
constexpr int MOST_ATTEMPTS = 1000;

// All of `bytes` into the descriptor, or false with errno.
bool WriteAll(int descriptor, const std::vector<std::uint8_t> &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte is taken is no failure; the same rest
        // is tried again.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno, so EIO stands in, and the caller has a reason to
        // report.
        if (wrote <= 0) {
            errno = wrote == 0 ? EIO : errno;
            return false;
        }
        // A write may take only part: of 100 bytes, if 60 go in, the next round starts at byte 60
        // and asks for 40.
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

// Returns the new file's path, or an empty string with the reason in `problem`, which is left
// untouched on success.
std::string WriteNewPicture(const std::string &folder, const std::tm &when,
                            const std::vector<std::uint8_t> &bytes, std::string &problem) {
    const std::string prefix = folder.ends_with("/") ? folder : folder + "/";
    for (int attempt = 1; attempt <= MOST_ATTEMPTS; ++attempt) {
        const std::string path = prefix + PictureFileName(when, attempt);
        // O_EXCL makes the check for an existing file and its creation one step, so a picture
        // already there is not overwritten; a taken name leads to the next attempt.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            problem = path + ": " + std::strerror(errno);
            return "";
        }
        const bool written = WriteAll(descriptor, bytes);
        // Kept before close, which may change errno.
        const int error = errno;
        // The descriptor is closed even after a failed write, and close itself can report a write
        // error; the write's error is the one told if both fail.
        if (close(descriptor) != 0 || !written) {
            problem = path + ": " + std::strerror(written ? errno : error);
            // A partly written file is not left behind; the message is built first, since unlink
            // may change errno.
            unlink(path.c_str());
            return "";
        }
        return path;
    }
    problem = "every name in " + prefix + " for " + PictureFileName(when, 1) + " is taken";
    return "";
}

void WriteScreenPicture() {
    const pixels::ShownFrame &frame = LastShownFrame();
    if (frame.rows.indices.empty()) {
        std::fprintf(stderr, BRINTO_GAME_FILE ": no picture of the screen: nothing is shown yet\n");
        return;
    }
    const std::string folder = PicturesFolder();
    if (folder.empty()) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE ": no picture of the screen: no pictures folder and no "
                                      "home folder to write it into\n");
        return;
    }
    const int width = frame.rows.width;
    const std::vector<std::uint8_t> bytes =
        PicturePng(frame.rows.indices.data(), width, frame.height, frame.palette);
    // No file has been created yet, so there is nothing to remove here.
    if (bytes.empty()) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE
                     ": no picture of the screen: a frame of %d x %d is too large\n",
                     width, frame.height);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    std::string problem;
    const std::string path = WriteNewPicture(folder, when, bytes, problem);
    if (path.empty()) {
        std::fprintf(stderr, BRINTO_GAME_FILE ": no picture of the screen: %s\n", problem.c_str());
    } else {
        std::fprintf(stderr, BRINTO_GAME_FILE ": picture of the screen in %s\n", path.c_str());
    }
}
