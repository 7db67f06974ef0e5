#pragma once
// What the importers' fuzz targets share: a started program in a folder of
// its own with the worked example table loaded, its header work files and
// settings, kept once and copied for every input; and what a refused file
// must leave as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/app/shell/startup.h"
#include "core/app/table/undo_commands.h"
#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/model/table_check.h"
#include "support/scripted_platform.h"

namespace kavro::fuzzing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string fixture(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/tests/fixtures/" + name; }

// The input cut at NUL bytes into at most `parts` pieces (the last keeps any further NUL).
inline std::vector<std::string_view> pieces(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        const std::size_t cut = rest.find('\0');
        if (cut == std::string_view::npos) break;
        out.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    out.push_back(rest);
    return out;
}

// Everything an import may change: the table, whether Undo is offered,
// the modified mark, the views, the settings and every work file.
struct Fingerprint {
    std::string table;
    bool undoEnabled = false;
    bool modified = false;
    std::int32_t synopticType = 0;
    std::int32_t layerView = 0;
    std::vector<std::string> settings;
    std::map<std::string, std::string> files;
    bool operator==(const Fingerprint&) const = default;
};

inline std::string tableBytes(const Table& t) {
    ByteWriter out;
    writeNativeTable(t, {}, out);
    return out.buffer();
}

inline std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

class Scene {
public:
    // name keeps the folders of two targets apart.
    explicit Scene(const std::string& name)
        : dir_(folderBase() / ("kavro-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "input");
        StartupInputs inputs;
        inputs.programFolder = (dir_ / "program").string();
        inputs.programFile = (dir_ / "kavro").string();
        inputs.currentFolder = dir_.string();
        startKavro(base_, platform_, inputs);
        // Small limits keep every copy of the state cheap and bring the limits within reach of the inputs.
        base_.table.maxReleves = 400;
        base_.table.maxSpecies = 300;
        base_.table.recreateArrays();
        if (openNativeTableFile(base_, platform_, fixture("tables/worked_example.zmb")) != LoadStatus::Loaded)
            std::abort();
        takeUndoBackup(base_);
        base_.tableModified = false;
        // The settings as a write and a read leave them, as imports write and read them.
        writeSettingsFile(base_, platform_);
        readSettingsFile(base_, platform_);
        programFiles_ = folderFiles(base_.programFolder);
        runFiles_ = folderFiles(base_.runFolder);
    }

    // A fresh copy of the loaded program, its files as they were loaded.
    AppState fresh() {
        restoreFolder(base_.programFolder, programFiles_);
        restoreFolder(base_.runFolder, runFiles_);
        fs::remove_all(dir_ / "input");
        fs::create_directories(dir_ / "input");
        return base_;
    }

    // Writes an input file under name; its path.
    std::string input(const std::string& name, std::string_view bytes) const {
        const fs::path path = dir_ / "input" / name;
        writeFile(path, bytes);
        return path.string();
    }

    Fingerprint fingerprint(const AppState& s) const {
        Fingerprint f;
        f.table = tableBytes(s.table);
        f.undoEnabled = s.menus.undoEnabled;
        f.modified = s.tableModified;
        f.synopticType = s.view.synopticTableType;
        f.layerView = s.view.layerViewMode;
        f.settings = s.settings;
        f.files = folderFiles(s.runFolder);
        for (auto& [name, bytes] : folderFiles(s.programFolder)) f.files["program/" + name] = bytes;
        return f;
    }

    // A refused file leaves everything as it was; an accepted one leaves a consistent table.
    // KAVRO_FUZZ_VERBOSE set: says on stderr whether each input was taken.
    static void check(bool accepted, const AppState& s, const Fingerprint& before, const Fingerprint& after) {
        if (std::getenv("KAVRO_FUZZ_VERBOSE")) std::fprintf(stderr, accepted ? "accepted\n" : "refused\n");
        if (accepted) {
            if (!checkTableConsistency(s.table).empty()) std::abort();
        } else if (!(before == after)) {
            explain(before, after);
            std::abort();
        }
    }

    // Says on stderr what differs, for the replay of a finding.
    static void explain(const Fingerprint& before, const Fingerprint& after) {
        if (before.table != after.table) std::fprintf(stderr, "changed: the table\n");
        if (before.undoEnabled != after.undoEnabled) std::fprintf(stderr, "changed: Undo offered\n");
        if (before.modified != after.modified) std::fprintf(stderr, "changed: the modified mark\n");
        if (before.synopticType != after.synopticType || before.layerView != after.layerView)
            std::fprintf(stderr, "changed: a view\n");
        for (std::size_t i = 0; i < std::max(before.settings.size(), after.settings.size()); ++i) {
            const std::string was = i < before.settings.size() ? before.settings[i] : "(none)";
            const std::string is = i < after.settings.size() ? after.settings[i] : "(none)";
            if (was != is) std::fprintf(stderr, "changed: setting %zu from [%s] to [%s]\n", i, was.c_str(), is.c_str());
        }
        for (const auto& [name, bytes] : after.files)
            if (!before.files.contains(name) || before.files.at(name) != bytes)
                std::fprintf(stderr, "changed: file %s\n", name.c_str());
        for (const auto& [name, bytes] : before.files)
            if (!after.files.contains(name)) std::fprintf(stderr, "changed: file %s removed\n", name.c_str());
    }

    ~Scene() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    // Memory when there is a memory file system: the settings and work files
    // are synced to the disk on every write.
    static fs::path folderBase() {
        std::error_code ec;
        return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    }

    static void restoreFolder(const std::string& folder, const std::map<std::string, std::string>& files) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && !files.contains(entry.path().filename().string())) fs::remove(entry.path());
        for (const auto& [name, bytes] : files) writeFile(fs::path(folder) / name, bytes);
    }

    fs::path dir_;
    AppState base_;
    ScriptedPlatform platform_;
    std::map<std::string, std::string> programFiles_;
    std::map<std::string, std::string> runFiles_;
};

}  // namespace kavro::fuzzing
