// Starting one of our programs (a tool, the replayer) from a test, as a person's shell
// would: directly in a native build, through the build's emulator in a cross build
// (qemu-user for host-arm64), whose words the build names.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Starts `program` with `arguments` (no shell), `actions` applied in the child: the
// child's process id, or -1 when it could not be started.
pid_t SpawnOurProgram(const std::string &program, const std::vector<std::string> &arguments,
                      const posix_spawn_file_actions_t *actions = nullptr);

// Runs `program` as SpawnOurProgram starts it and waits for it: its exit status, or -1
// when it did not start or did not exit normally.
int RunOurProgram(const std::string &program, const std::vector<std::string> &arguments,
                  const posix_spawn_file_actions_t *actions = nullptr);
