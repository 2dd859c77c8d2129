// The old file functions over POSIX files: read-only opening, reads that return the
// byte count, closing. Only files opened here can be read or closed here.
#include "kernel/kernel_state.h"

#include "control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

std::vector<int> openFiles;

bool IsOpen(HFILE file) {
    return std::find(openFiles.begin(), openFiles.end(), file) != openFiles.end();
}

} // namespace

namespace host {

ssize_t ReadFully(int file, void *buffer, std::size_t bytes) {
    std::size_t total = 0;
    auto *out = static_cast<char *>(buffer);
    while (total < bytes) {
        ssize_t got = read(file, out + total, bytes - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

void ResetFiles() {
    for (int file : openFiles) {
        close(file);
    }
    openFiles.clear();
}

} // namespace host

extern "C" {

HFILE WINAPI _lopen(LPCSTR path, int mode) {
    if (host::Refused(host::Op::_lopen)) {
        return HFILE_ERROR;
    }
    // Only reading is offered; the sharing bits above the access bits are ignored.
    if (path == nullptr || (mode & 3) != OF_READ) {
        host::Record(host::Op::_lopen, nullptr, 0);
        return HFILE_ERROR;
    }
    int file = open(path, O_RDONLY | O_CLOEXEC);
    // A directory opens for reading here, but is no file to read on the platform.
    struct stat status {};
    if (file >= 0 && (fstat(file, &status) != 0 || S_ISDIR(status.st_mode))) {
        close(file);
        file = -1;
    }
    if (file < 0) {
        host::Record(host::Op::_lopen, nullptr, 0);
        return HFILE_ERROR;
    }
    openFiles.push_back(file);
    host::Record(host::Op::_lopen, nullptr, 1);
    return file;
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) {
    if (host::Refused(host::Op::_lread)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (!IsOpen(file) || (buffer == nullptr && bytes != 0)) {
        host::Record(host::Op::_lread, nullptr, 0);
        return static_cast<UINT>(HFILE_ERROR);
    }
    ssize_t total = host::ReadFully(file, buffer, bytes);
    if (total < 0) {
        host::Record(host::Op::_lread, nullptr, 0);
        return static_cast<UINT>(HFILE_ERROR);
    }
    host::Record(host::Op::_lread, nullptr, 1);
    return static_cast<UINT>(total);
}

HFILE WINAPI _lclose(HFILE file) {
    if (host::Refused(host::Op::_lclose)) {
        return HFILE_ERROR;
    }
    if (!IsOpen(file)) {
        host::Record(host::Op::_lclose, nullptr, 0);
        return HFILE_ERROR;
    }
    std::erase(openFiles, file);
    close(file);
    host::Record(host::Op::_lclose, nullptr, 1);
    return 0;
}

} // extern "C"
