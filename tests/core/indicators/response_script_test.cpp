// The response-curve script itself, run by R on seeded simulations and
// compared with the same fits made directly (script_checks.R).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/real_processes.h"

namespace kavro {
namespace {

// The parameter names one check and reaches script_checks.R as its last argument, after the path
// of the script under test, so every check runs in an R process of its own.
class ResponseScript : public testing::TestWithParam<const char*> {};

TEST_P(ResponseScript, HoldsAgainstDirectFits) {
    const std::string rscript = installedRscript();
    ASSERT_FALSE(rscript.empty()) << "R (Rscript) is not installed: run scripts/deps.sh (r-base-core, r-cran-mgcv)";
    const std::string folder = testing::TempDir();
    // The case name in the file name keeps cases that run at the same time from writing over each
    // other's output.
    const std::string out = folder + "/response-script-" + GetParam() + ".txt";
    RealProcesses processes;
    ProcessRequest request;
    request.program = rscript;
    request.arguments = {"--vanilla", KAVRO_FIXTURES "/response_curves/script_checks.R",
                         KAVRO_SOURCE_DIR "/tools/r/KAVRO1.txt", GetParam()};
    request.wait = true;
    request.stdoutFile = out;
    request.stderrFile = out + ".err";
    const ProcessResult run = processes.start(request);
    ASSERT_TRUE(run.started) << run.error;
    std::ifstream err(request.stderrFile);
    // R's own messages go into the failure text, since the exit code alone would not tell what
    // broke.
    const std::string errors{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
    EXPECT_EQ(run.exitCode, 0) << errors;
    // EXPECT_EQ lets the test go on after a failure, so both files are removed then too.
    std::filesystem::remove(out);
    std::filesystem::remove(request.stderrFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResponseScript,
                         testing::Values("gauss", "hof", "aicc", "automatic", "optimum", "data", "steps", "plateau", "orders",
                                         "falling", "box"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace kavro
