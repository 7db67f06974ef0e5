// Table import from a comma-separated file (relevé, species, layer and cover
// columns): a refused file leaves the program as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("csv_table");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    CsvImportParams p;
    p.path = scene.input("table.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    p.options.releveColumn = 2;
    p.options.speciesColumn = 3;
    p.options.layerColumn = 4;
    p.options.coverColumn = 5;
    p.fieldCount = 5;
    const Fingerprint before = scene.fingerprint(state);
    const bool accepted = importCsvTable(state, ui, p) == ImportOutcome::Imported;
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
