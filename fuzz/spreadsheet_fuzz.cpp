// Table import from a spreadsheet file: the file is counted and previewed as
// the wizard does, every cover code found gets its percentage, then the
// import runs. A refused file leaves the program as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("spreadsheet");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SpreadsheetImportParams p;
    p.path = scene.input("table.txt", bytes);
    p.options.maxReleves = state.table.maxReleves;
    p.options.maxSpecies = state.table.maxSpecies;
    const auto counts = countSpreadsheet(bytes, p.path, p.options);
    const auto preview = previewSpreadsheet(bytes, p.path, p.options);
    if (counts) p.counts = counts.value;
    if (preview) p.covers = buildCoverCodeList(preview.value.coverCodes, CoverValueMode::BraunBlanquet);
    const Fingerprint before = scene.fingerprint(state);
    const bool accepted = importSpreadsheetTable(state, ui, p) == ImportOutcome::Imported;
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
