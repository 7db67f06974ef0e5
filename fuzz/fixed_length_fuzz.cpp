// Conversion of a comma-separated file to fixed length: measured, written
// in pieces that never exceed the bound, and the same through the command
// (its output into a file of the input folder).
#include "core/app/import/import_table_commands.h"
#include "core/import/csv_fixed_length.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("fixed_length");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto columns = measureCsvColumns(bytes, "f");
    std::size_t written = 0;
    if (columns) {
        std::size_t widest = 0;
        for (std::size_t w : columns.value.widths) widest = std::max(widest, w);
        const auto result = writeFixedLengthLines(bytes, columns.value, [&](std::string_view piece) {
            if (piece.size() > kFixedLengthPiece + widest + 2) std::abort();
            written += piece.size();
            return written < (std::size_t{64} << 20);  // a failed write past 64 MB
        });
        if (result == FixedLengthWrite::Cancelled) std::abort();
    }
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    const std::string output = scene.input("out.txt", "old");
    ui.fileAnswers = {scene.input("in.csv", bytes), output};
    const Fingerprint before = scene.fingerprint(state);
    if (written < (std::size_t{64} << 20)) {
        const ImportOutcome outcome = convertCsvFile(state, ui);
        if (outcome != ImportOutcome::Imported && readFile(output) != "old") std::abort();
    }
    if (!(scene.fingerprint(state) == before)) std::abort();  // the table and its files are never touched
    return 0;
}
