// The pictures folder from the environment and the desktop's user-dirs.dirs, read as
// xdg-user-dirs writes it: one `XDG_NAME_DIR="$HOME/Name"` or `XDG_NAME_DIR="/path"`
// a line, `\` escaping the next character, `#` starting a comment.
#include "sdl/pictures_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// More than any user-dirs.dirs holds; the rest of a larger file is not read.
constexpr std::size_t LARGEST_USER_DIRS = 64 * 1024;

bool IsFolder(const std::string &path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An environment variable that holds an absolute path, or "".
std::string AbsolutePathIn(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string HomeFolder() {
    std::string home = AbsolutePathIn("HOME");
    if (home.empty()) {
        if (const passwd *user = getpwuid(getuid());
            user && user->pw_dir && user->pw_dir[0] == '/') {
            home = user->pw_dir;
        }
    }
    return home;
}

std::string FileText(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "";
    }
    std::vector<char> bytes(LARGEST_USER_DIRS);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return std::string(bytes.data(), read);
}

// The quoted value at the start of `text` with its escapes undone, or false where
// it is not one.
bool Unquote(std::string_view text, std::string &value) {
    if (text.empty() || text[0] != '"') {
        return false;
    }
    value.clear();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            return true;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        value += text[i];
    }
    return false;
}

} // namespace

std::string PicturesFolderIn(const std::string &userDirs, const std::string &home) {
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
    std::string found;
    std::istringstream lines(userDirs);
    for (std::string line; std::getline(lines, line);) {
        std::string_view text(line);
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
        std::string value;
        if (!text.starts_with(KEY) || !Unquote(text.substr(KEY.size()), value)) {
            continue;
        }
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            if (!home.empty()) {
                found = home + value.substr(5);
            }
        } else if (value.starts_with("/")) {
            found = value;
        }
    }
    return found;
}

std::string PicturesFolder() {
    const std::string named = AbsolutePathIn("XDG_PICTURES_DIR");
    if (IsFolder(named)) {
        return named;
    }
    const std::string home = HomeFolder();
    std::string configuration = AbsolutePathIn("XDG_CONFIG_HOME");
    if (configuration.empty() && !home.empty()) {
        configuration = home + "/.config";
    }
    if (!configuration.empty()) {
        const std::string pictures =
            PicturesFolderIn(FileText(configuration + "/user-dirs.dirs"), home);
        if (IsFolder(pictures)) {
            return pictures;
        }
    }
    return IsFolder(home) ? home : "";
}
