// Append: a small table is loaded once; each input is appended to a fresh
// copy of that state. A refused file must leave the table as it was, an
// accepted one must leave it consistent.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/model/table_check.h"
#include "support/scripted_platform.h"

using namespace kavro;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Serves as the equality test for tables: two states count as the same when their native bytes
// match, so a difference the writer does not store goes unseen.
std::string tableBytes(const Table& t) {
    ByteWriter out;
    writeNativeTable(t, {}, out);
    return out.buffer();
}

struct Loaded {
    fs::path dir;
    AppState state;
    std::map<std::string, std::string> workFiles;  // the run folder as loaded
    std::string bytes;
};

// The static is built on the first call and kept for the whole process, so the fixture is opened
// once and not per input. A fixture that does not load aborts at once, as no input could be judged
// without it.
Loaded& loaded() {
    static Loaded l = [] {
        Loaded s;
        s.dir = fs::temp_directory_path() / ("kavro-fuzz-append-" + std::to_string(::getpid()));
        fs::remove_all(s.dir);
        fs::create_directories(s.dir / "run");
        s.state.runFolder = (s.dir / "run").string();
        s.state.programFolder = s.dir.string();
        ScriptedPlatform ui;
        const std::string base = std::string(KAVRO_SOURCE_DIR) + "/tests/fixtures/tables/worked_example.zmb";
        if (openNativeTableFile(s.state, ui, base) != LoadStatus::Loaded) std::abort();
        // Taken after the open, so that the snapshot includes whatever work files the loading left
        // in the run folder.
        for (const auto& entry : fs::directory_iterator(s.dir / "run"))
            s.workFiles[entry.path().filename().string()] = readFile(entry.path());
        s.bytes = tableBytes(s.state.table);
        return s;
    }();
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Loaded& base = loaded();
    // The copied state below still points to the same run folder, so the work files are written
    // back first; otherwise changes made by one append would carry over into the next input.
    for (const auto& [name, bytes] : base.workFiles) writeFile(base.dir / "run" / name, bytes);
    const fs::path path = base.dir / "appended.zmb";
    writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    AppState state = base.state;
    ScriptedPlatform ui;
    const LoadStatus status = appendTable(state, ui, path.string());
    // An accepted input may change the table, so only its consistency is checked; an empty result
    // means no complaint. For any other status the bytes must equal those taken at load.
    if (status == LoadStatus::Loaded) {
        if (!checkTableConsistency(state.table).empty()) std::abort();
    } else if (tableBytes(state.table) != base.bytes) {
        std::abort();
    }
    return 0;
}
