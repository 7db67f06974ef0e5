/*
 * Writes the sets of files that the two SYN-TAX formats need, asking for a path before each file.
 * A set is a chain: the first cancelled dialog or failed write ends it, and the files written
 * before that stay on disk. Within a set one list of species ids serves the matrix and the species
 * file, so that both hold the same species in the same order.
 */
#include "core/app/export/syntax_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/export/syntax_files.h"

namespace kavro {

GuiRequest exportSyntax2000(AppState& state, Platform& platform) {
    const Table& t = state.table;
    // Made once and used for both the matrix and rows.lab; separate lists could put labels against
    // the wrong rows.
    const std::vector<std::int32_t> species = syntaxSpeciesIds(t);
    const auto matrix = askExportFile(platform, "SAVE SYN-TAX FILE", "matrix.dat",
                                      "SYN-TAX 2000 Matrix File|*.dat|All files (*.*)|*.*");
    if (!matrix) return {};
    const std::string tablePath = state.shell.chosenTablePath;
    // Anything but a complete matrix ends the export here, before the label files are asked for.
    if (writeExportFile(platform, *matrix, "SYN-TAX Input Files", [&](TextSink& out, const ProgressReport& p) {
            return writeSyntaxMatrix(t, species, true, tablePath, out, p);
        }) != ExportWrite::Written)
        return {};
    const auto columns = askExportFile(platform, "SAVE SYN-TAX FILE", "columns.lab",
                                       "SYN-TAX 2000 Relev\xE9 File|*.lab|All files (*.*)|*.*");
    // A cancelled dialog is tested first, so the path is read only when there is one.
    if (!columns || !writeSmallExportFile(platform, *columns, [&](TextSink& out) { writeSyntaxReleveLabels(t, out); })) return {};
    const auto rows = askExportFile(platform, "SAVE SYN-TAX FILE", "rows.lab",
                                    "SYN-TAX 2000 Species File|*.lab|All files (*.*)|*.*");
    // Last in the chain, so its result changes nothing further.
    if (rows) writeSmallExportFile(platform, *rows, [&](TextSink& out) { writeSyntaxSpeciesLabels(t, species, out); });
    return {};
}


GuiRequest exportSyntax5(AppState& state, Platform& platform) {
    const Table& t = state.table;
    const std::vector<std::int32_t> species = syntaxSpeciesIds(t);
    const auto info = askExportFile(platform, "SAVE SYN-TAX INFO FILE", "info.syn",
                                    "SYN-TAX 2000 Info File|*.syn|All files (*.*)|*.*");
    // The older format starts with the info file, which takes the number of species from the same
    // list that the matrix uses.
    if (!info || !writeSmallExportFile(platform, *info, [&](TextSink& out) { writeSyntax5Info(t, species.size(), out); }))
        return {};
    const auto matrix = askExportFile(platform, "SAVE SYN-TAX FILE", "matrix.syn",
                                      "SYN-TAX 5 Matrix File|*.dat|All files (*.*)|*.*");
    if (!matrix || writeExportFile(platform, *matrix, "SYN-TAX Input Files", [&](TextSink& out, const ProgressReport& p) {
                       // The same matrix writer as for SYN-TAX 2000, with the flag off and no
                       // table path.
                       return writeSyntaxMatrix(t, species, false, {}, out, p);
                   }) != ExportWrite::Written)
        return {};
    const auto releves = askExportFile(platform, "SAVE SYN-TAX FILE", "releves.syn",
                                       "SYN-TAX 5 Relev\xE9 File|*.syn|All files (*.*)|*.*");
    if (!releves || !writeSmallExportFile(platform, *releves, [&](TextSink& out) { writeSyntax5Releves(t, out); })) return {};
    const auto speciesFile = askExportFile(platform, "SAVE SYN-TAX FILE", "species.syn",
                                           "SYN-TAX 5 Species File|*.syn|All files (*.*)|*.*");
    // Cancelling here still leaves the info, matrix and relevé files already written.
    if (speciesFile) writeSmallExportFile(platform, *speciesFile, [&](TextSink& out) { writeSyntax5Species(t, species, out); });
    return {};
}

}  // namespace kavro
