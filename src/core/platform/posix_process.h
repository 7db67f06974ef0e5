#pragma once
// Children the program owns on a POSIX system: started with their argument
// vector, folder and standard files, collected and ended by their id. The
// window's platform runs outside programs through these, and so do the
// tests that run a real one.

#include <cstdint>
#include <optional>

#include "core/platform/platform.h"

namespace kavro {

// Forks and executes the request's program (never through a shell) in its
// own process group, so that ending it ends what it started too; its
// folder is set and its standard input, output and error are the named
// files (/dev/null for a name left empty). Does not wait: a program that
// cannot be executed comes back at once as not started, with the reason.
ProcessResult startOwnedProcess(const ProcessRequest& request);

// Of an owned child: nothing while it runs; its exit code once it ended
// (collected then, so ask once); -1 when a signal ended it or it is no
// child of ours.
std::optional<int> collectExitStatus(std::int64_t pid);

// Asks an owned child and its process group to end (SIGTERM).
void askOwnedProcessToEnd(std::int64_t pid);

// Kills an owned child and its process group at once and collects it.
void killOwnedProcess(std::int64_t pid);

}  // namespace kavro
