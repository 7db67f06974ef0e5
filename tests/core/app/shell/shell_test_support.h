#pragma once
// A fresh per-test program folder and small file helpers for the shell tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/shell/startup.h"
#include "support/scripted_platform.h"

namespace kavro::testing {

class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test runs at the same time apart.
        path_ = std::filesystem::temp_directory_path() /
                ("kavro-shell-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) + "-" +
                 info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lines of a file split at CR LF.
inline std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The program started in a folder of the test's own, which is the current
// folder and holds the program file "kavro" and the program folder "data";
// the messages of the start are forgotten.
class StartedProgramTest : public ::testing::Test {
protected:
    StartedProgramTest() {
        StartupInputs inputs;
        inputs.programFolder = folder.file("data");
        inputs.programFile = folder.file("kavro");
        inputs.currentFolder = folder.str();
        startKavro(state, platform, inputs);
        platform.messages.clear();
    }

    TempFolder folder;
    AppState state;
    ScriptedPlatform platform;
};

// A settings file whose line k is lines[k - 1], joined by CR LF.
inline std::string settingsText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace kavro::testing
