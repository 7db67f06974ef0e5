#pragma once
// A fake process's work that runs an engine of ours for real with what the
// command asked to start (arguments, folder, standard files), to its end:
// the command under the scripted platform drives the real engine.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/util/files.h"
#include "support/real_processes.h"

namespace kavro {

// The test fails when the engine does not end with status 0.
inline std::function<void(const ProcessRequest&)> runsForReal(std::string engine) {
    return [engine = std::move(engine)](const ProcessRequest& asked) {
        ProcessRequest run = asked;
        run.program = engine;
        EXPECT_EQ(runToEnd(run), 0) << engine << ": " << readWholeFile(asked.stdoutFile).value_or("");
    };
}

}  // namespace kavro
