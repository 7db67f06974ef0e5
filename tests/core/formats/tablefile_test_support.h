#pragma once
// Shared set-up of the table file tests: a fresh folder per test, a state
// whose work files live in it, and small tables to write and read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/app/file/table_install.h"
#include "support/scripted_platform.h"

namespace kavro::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path tableFixture(const std::string& name) { return fs::path(KAVRO_FIXTURES) / "tables" / name; }

// Files in the folder, sorted by name.
inline std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The 2-relevé, 2-species table of the worked example of the file format.
inline void buildWorkedExample(Table& t) {
    t.recreateArrays();
    const std::vector<Occurrence> cells = {{1, 1, 5}, {1, 2, 20}, {2, 2, 1}};
    fillTable(t, 2, 2, cells, {"Abies alba", "Carex nigra"});
    t.releveNumbers[1].sourceNumber = 501;
    t.releveNumbers[2].sourceNumber = 502;
    t.speciesRecords[1].number = 10;
    t.speciesRecords[2].number = 20;
    t.speciesGroups.clear();
}

class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("kavro-files-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "run");
        state.runFolder = (dir / "run").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::string workFile(const std::string& name) const { return (dir / "run" / name).string(); }

    // Every message shown so far, then forgets them.
    std::vector<ShownMessage> takeMessages() {
        auto shown = std::move(ui.messages);
        ui.messages.clear();
        return shown;
    }

    fs::path dir;
    AppState state;
    ScriptedPlatform ui;
};

}  // namespace kavro::testing
