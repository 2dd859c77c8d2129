// Our programs started from tests, through the build's emulator where there is one.
#include "our_programs.h"

#include <sys/wait.h>

#include <algorithm>

// Builds one argument list from the emulator's words, the program and its arguments, and starts it
// with posix_spawn in this process's environment. RunOurProgram adds the wait and reduces the
// outcome to an exit status or -1.
extern char **environ;

pid_t SpawnOurProgram(const std::string &program, const std::vector<std::string> &arguments,
                      const posix_spawn_file_actions_t *actions) {
    // BRINTO_EMULATOR: the emulator's words apart by spaces, empty in a native build.
    std::vector<std::string> words;
    const std::string emulator = BRINTO_EMULATOR;
    // Runs of spaces give no empty words: in "a  b", at 0 yields "a", at 2 finds a space at once
    // and adds nothing, at 3 yields "b".
    for (std::size_t at = 0; at < emulator.size();) {
        const std::size_t end = std::min(emulator.find(' ', at), emulator.size());
        if (end > at) {
            words.push_back(emulator.substr(at, end - at));
        }
        at = end + 1;
    }
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change until the spawn is
    // done.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return child;
}

int RunOurProgram(const std::string &program, const std::vector<std::string> &arguments,
                  const posix_spawn_file_actions_t *actions) {
    const pid_t child = SpawnOurProgram(program, arguments, actions);
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1 too.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
