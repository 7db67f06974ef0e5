// Append: the relevés of a second native table file become new columns; its
// shown species join the table's shown rows of the same name and layer or
// become new rows after them.

#include <unordered_map>

#include "core/app/app_state.h"
#include "core/editing/species_marks.h"
#include "core/editing/species_moves.h"
#include "core/model/header_files.h"
#include "core/model/packed.h"
#include "core/model/tablefile.h"
#include "core/model/tablefile_format.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Colour index that lies outside the palette, to gather the new rows.
constexpr std::int32_t kMarkerColour = 17;

// The name without a leading 4-character mark such as "(S) ", trimmed.
std::string nameKey(const std::string& name) {
    // Any name that opens with a bracket loses its first four characters, whatever they are: "(S)
    // Abies alba" gives "Abies alba". A bracketed name of four characters or fewer gives an empty
    // key.
    std::string key = trim(name);
    if (!key.starts_with("(")) return key;
    return key.size() > 4 ? trim(std::string_view(key).substr(4)) : std::string();
}

// The zero byte keeps layer and name apart, so layer 1 with name "2x" cannot give the same key as
// layer 12 with name "x".
std::string matchKey(std::int16_t layer, const std::string& name) {
    std::string key = std::to_string(layer);
    key.push_back('\0');
    key += nameKey(name);
    return key;
}

}  // namespace

// Works in two halves. The file is parsed into a staging table, matched and checked against the
// limits while the loaded table stays untouched; after the log is written, the columns, cells and
// rows are added.
LoadStatus appendTable(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    const auto bytes = readNativeFileBytes(ui, path);
    if (!bytes) return LoadStatus::Failed;
    std::string tag = bytes->substr(0, 4);
    tag.resize(4, ' ');
    if (tag < "ve62") {
        ui.messageBox("This is an old table format, which cannot be appended.", MsgButtons::Ok, MsgIcon::Information,
                      "Program Info");
        return LoadStatus::Failed;
    }

    Table& t = state.table;
    const std::int32_t R = t.releveCount;
    const std::int32_t S = t.shownSpeciesCount;
    const std::int32_t rowsBefore = t.speciesRowCount;

    NativeImage image;
    image.table.maxReleves = t.maxReleves;
    image.table.maxSpecies = t.maxSpecies;
    LimitBreach breach;
    try {
        // Relevés are always added, so the file gets just the columns still free: with a limit of
        // 30000 and 28000 loaded, 2000. Its species may match existing rows, so here they are
        // measured against the whole limit, and again once the new rows are counted.
        breach = parseNativeTable(*bytes, image, t.maxReleves - R, t.maxSpecies, state.progress, ui,
                                  static_cast<std::int32_t>(t.speciesGroups.size()));
    } catch (const FormatError& error) {
        state.progress.end(ui);
        showReadError(ui, path, error.problem);
        return LoadStatus::Failed;
    }
    if (breach) {
        state.progress.end(ui);
        breach.releveCount += R;
        showLimitMessages(ui, breach, t.maxReleves, t.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }
    Table& a = image.table;
    const std::int32_t R2 = a.releveCount;
    const std::int32_t S2 = a.shownSpeciesCount;

    // Matching first, so that nothing changes when the new rows do not fit.
    std::unordered_map<std::string, std::int32_t> rowOfKey;
    rowOfKey.reserve(static_cast<std::size_t>(S) * 2);
    // Only shown rows can be joined. emplace keeps the first entry, so of several rows with one
    // key the topmost receives the cells.
    for (std::int32_t j = 1; j <= S; ++j)
        rowOfKey.emplace(matchKey(t.speciesLayers[j], t.speciesRecords[j].name), j);
    std::vector<std::int32_t> matchedRow(static_cast<std::size_t>(S2) + 1, 0);
    std::int32_t newRows = 0;
    // Zero in matchedRow means no match, which works because rows start at 1. Appended rows are
    // not compared with each other, so two unmatched ones with the same key become two rows.
    for (std::int32_t i = 1; i <= S2; ++i) {
        const auto found = rowOfKey.find(matchKey(a.speciesLayers[i], a.speciesRecords[i].name));
        if (found != rowOfKey.end()) matchedRow[i] = found->second;
        else ++newRows;
    }
    // Formally deleted rows still occupy places, so the count starts from rowsBefore, not S.
    if (rowsBefore + newRows > t.maxSpecies) {
        state.progress.end(ui);
        LimitBreach rows;
        rows.species = true;
        rows.speciesCount = rowsBefore + newRows;
        showLimitMessages(ui, rows, t.maxReleves, t.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }

    // The appended file's editing steps take the place of the table's own.
    WorkFileUpdate log(editingLogFile(state));
    if (!log.setContent(joinCrLf(image.logLines))) {
        state.progress.end(ui);
        showReadError(ui, path, utf8ToCp1250(log.error()));
        return LoadStatus::Failed;
    }
    log.commit();

    // Adding R to each ID keeps the new relevés clear of 1..R and preserves the file's column
    // order: with R = 10, a file column 1 holding ID 3 becomes column 11 holding ID 13.
    for (std::int32_t c = 1; c <= R2; ++c) {
        t.releveNumbers[R + c] = ReleveNumber{a.releveNumbers[c].id + R, a.releveNumbers[c].sourceNumber};
        t.releveColours[R + c] = a.releveColours[c];
        t.releveSeparatorLevels[R + c] = a.releveSeparatorLevels[c];
    }
    for (std::int32_t i = 1; i <= R2; ++i) {
        t.releveIndicatorMeans[R + i] = a.releveIndicatorMeans[i];
        t.releveOccurrences[R + i].clear();
    }

    std::vector<char> touched(static_cast<std::size_t>(t.maxSpecies) + 1, 0);
    std::vector<std::int32_t> newRowColours;
    newRowColours.reserve(static_cast<std::size_t>(newRows));
    // IDs 1..rowsBefore are taken, deleted rows included, so new species take the next ones, with
    // row and ID equal until the rows are moved.
    std::int32_t K = rowsBefore;
    for (std::int32_t i = 1; i <= S2; ++i) {
        const SpeciesRecord& appended = a.speciesRecords[i];
        std::int32_t s;
        if (matchedRow[i] > 0) {
            const std::int32_t j = matchedRow[i];
            // A joined row takes the file's colour but keeps its own name, number and layer. Its
            // ID is looked up because row and ID may differ.
            t.speciesColours[j] = a.speciesColours[i];
            s = t.speciesRecords[j].id;
        } else {
            s = ++K;
            t.speciesRecords[K] = SpeciesRecord{appended.number, appended.name, K};
            t.speciesRowById[K] = K;
            t.speciesLayers[K] = a.speciesLayers[i];
            t.speciesColours[K] = ColourEntry{a.speciesColours[i].rgb, kMarkerColour};
            t.speciesDataTexts[K] = a.speciesDataTexts[i];
            t.speciesNativeNames[K] = a.speciesNativeNames[appended.id];
            t.speciesIndicatorValues[K] = a.speciesIndicatorValues[appended.id];
            t.speciesOccurrences[K].clear();
            newRowColours.push_back(a.speciesColours[i].index);
        }
        // Two appended rows may join one species: a relevé keeps one cell of it.
        const bool mayRepeat = touched[static_cast<std::size_t>(s)] != 0;
        touched[static_cast<std::size_t>(s)] = 1;
        const std::string packedSpecies = kod(s);
        const std::string& cells = a.speciesOccurrences[appended.id];
        std::string collected;
        collected.reserve(cells.size());
        // Each cell is a packed number followed by its cover byte at offset 3. It is written both
        // ways: with R = 10, a cell for file relevé 2 adds species s to relevé 12 and relevé 12 to
        // species s, with the same cover.
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t r = cellNumber(cells, pos) + R;
            std::string& releve = t.releveOccurrences[r];
            // The first cover read is kept and the later one dropped from both strings, so they
            // still agree. The search is skipped for a species not yet touched, which the new
            // relevés cannot contain.
            if (mayRepeat && InString(releve, packedSpecies) != 0) continue;
            releve += packedSpecies;
            releve.push_back(cells[pos + 3]);
            collected += kod(r);
            collected.push_back(cells[pos + 3]);
        }
        t.speciesOccurrences[s] += collected;
    }

    t.releveCount = R + R2;
    t.fileReleveCount = t.releveCount;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveColumnById[t.releveNumbers[c].id] = c;
    for (std::int32_t c = R + 1; c <= t.releveCount; ++c)
        t.releveSpeciesCounts[c] = static_cast<std::int32_t>(t.releveOccurrences[t.releveNumbers[c].id].size() / kCellSize);

    // New rows go directly after the last shown row, ahead of the formally deleted ones.
    if (newRows > 0) {
        if (S >= 1) {
            const std::int32_t ownColour = t.speciesColours[S].index;
            // The last shown row borrows the marker colour so that the new rows gather behind it,
            // and the shown count is raised so that the call covers them. The colour is put back
            // at once, and the count gets its final value further down.
            t.speciesColours[S].index = kMarkerColour;
            t.shownSpeciesCount = rowsBefore + newRows;
            presundruhunahoru(state, kMarkerColour);
            t.speciesColours[S].index = ownColour;
        } else {
            std::vector<std::int32_t> order;
            order.reserve(static_cast<std::size_t>(rowsBefore + newRows));
            // With no shown row to gather behind, the order is given outright: two old rows and
            // three new ones give 3, 4, 5, 1, 2.
            for (std::int32_t r = rowsBefore + 1; r <= rowsBefore + newRows; ++r) order.push_back(r);
            for (std::int32_t r = 1; r <= rowsBefore; ++r) order.push_back(r);
            permuteSpeciesRows(t, order);
        }
        // The saved colours are handed out in file order, so the move above must keep the new rows
        // in their relative order.
        for (std::int32_t k = 0; k < newRows; ++k) {
            t.speciesColours[S + 1 + k].index = newRowColours[static_cast<std::size_t>(k)];
            t.speciesSeparatorLevels[S + 1 + k] = 0;
        }
    }
    t.shownSpeciesCount = S + newRows;
    t.speciesRowCount = rowsBefore + newRows;
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r) t.speciesColours[r] = ColourEntry{0, 0};
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        t.speciesFrequencies[r] = static_cast<std::int32_t>(t.speciesOccurrences[t.speciesRecords[r].id].size() / kCellSize);
    rebuildSpeciesMarks(t);
    t.speciesGroups = std::move(a.speciesGroups);

    state.progress.end(ui);
    state.tableModified = true;
    showLoadedTable(state);
    return LoadStatus::Loaded;
}

}  // namespace kavro
