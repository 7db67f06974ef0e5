// Append: the relevés of a second native table file become new columns; its
// shown species join the table's shown rows of the same name and layer or
// become new rows after them. The table keeps its own species groups and
// editing-steps log; the file's groups follow its own.

#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/app/file/table_read_support.h"
#include "core/editing/species_marks.h"
#include "core/editing/species_moves.h"
#include "core/formats/native_table.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The zero byte ends the layer digits, so layer 1 with name "2x" and layer 12 with name "x" give
// different keys. The outer trim drops blanks left behind once the mark prefix is gone.
std::string matchKey(std::int16_t layer, const std::string& name) {
    std::string key = std::to_string(layer);
    key.push_back('\0');
    key += trim(withoutMarkPrefix(trim(name)));
    return key;
}

// Rows of the appended file's shown species: the table's row of the same
// name and layer, or 0 for a new row.
struct Matching {
    // Indexed by the appended file's row, from 1; element 0 is unused.
    std::vector<std::int32_t> row;
    std::int32_t newRows = 0;
};

// emplace keeps the first entry of a key, so among equal shown rows of t the topmost one is
// matched. The map holds rows of t only: several rows of a may share one target, and unmatched
// rows with equal keys each count as a new row.
Matching matchSpecies(const Table& t, const Table& a) {
    std::unordered_map<std::string, std::int32_t> rowOfKey;
    rowOfKey.reserve(static_cast<std::size_t>(t.shownSpeciesCount) * 2);
    for (std::int32_t j = 1; j <= t.shownSpeciesCount; ++j)
        rowOfKey.emplace(matchKey(t.speciesLayers[j], t.speciesRecords[j].name), j);
    Matching m;
    m.row.assign(static_cast<std::size_t>(a.shownSpeciesCount) + 1, 0);
    for (std::int32_t i = 1; i <= a.shownSpeciesCount; ++i) {
        const auto found = rowOfKey.find(matchKey(a.speciesLayers[i], a.speciesRecords[i].name));
        if (found != rowOfKey.end()) m.row[i] = found->second;
        else ++m.newRows;
    }
    return m;
}

// Joins the appended table a into t; the counts fit the limits.
void mergeAppended(Table& t, Table& a, const Matching& m) {
    // These counts are taken before anything grows and serve as offsets below.
    const std::int32_t R = t.releveCount;
    const std::int32_t S = t.shownSpeciesCount;
    const std::int32_t rowsBefore = t.speciesRowCount;
    const std::int32_t appendedReleves = a.releveCount;

    for (std::int32_t c = 1; c <= appendedReleves; ++c) {
        // Ids of the file move up by R: with 10 relevés in the table, the file's id 2 becomes 12.
        // This relies on the table's own ids lying in 1..R.
        t.releveNumbers[R + c] = ReleveNumber{a.releveNumbers[c].id + R, a.releveNumbers[c].sourceNumber};
        t.releveColours[R + c] = a.releveColours[c];
        t.releveSeparatorLevels[R + c] = a.releveSeparatorLevels[c];
    }
    for (std::int32_t i = 1; i <= appendedReleves; ++i) {
        t.releveIndicatorMeans[R + i] = a.releveIndicatorMeans[i];
        t.releveOccurrences[R + i].clear();
    }

    // Indexed by species id in the joined table, not by row.
    std::vector<char> touched(static_cast<std::size_t>(t.maxSpecies) + 1, 0);
    std::int32_t K = rowsBefore;
    for (std::int32_t i = 1; i <= a.shownSpeciesCount; ++i) {
        const SpeciesRecord& appended = a.speciesRecords[i];
        std::int32_t s;
        if (m.row[i] > 0) {
            const std::int32_t j = m.row[i];
            // A matched species takes the file's colour but keeps the table's name, number and
            // texts.
            t.speciesColours[j] = a.speciesColours[i];
            s = t.speciesRecords[j].id;
        } else {
            s = ++K;
            // Until the rows are reordered below, a new species has the same number as row and as
            // id.
            t.speciesRecords[K] = SpeciesRecord{appended.number, appended.name, K};
            t.speciesRowById[K] = K;
            t.speciesLayers[K] = a.speciesLayers[i];
            t.speciesColours[K] = a.speciesColours[i];
            t.speciesDataTexts[K] = a.speciesDataTexts[i];
            // In the file, native names, indicator values and occurrences are looked up by species
            // id, while layers, colours and data texts go by row.
            t.speciesNativeNames[K] = a.speciesNativeNames[appended.id];
            t.speciesIndicatorValues[K] = a.speciesIndicatorValues[appended.id];
            t.speciesOccurrences[K].clear();
        }
        // Two appended rows may join one species: a relevé keeps one cell of it.
        const bool mayRepeat = touched[static_cast<std::size_t>(s)] != 0;
        // On the first visit the new relevés cannot hold this species yet, so the search for an
        // existing cell is needed only from the second visit on.
        touched[static_cast<std::size_t>(s)] = 1;
        const std::string packedSpecies = packNumber(s);
        const std::string& cells = a.speciesOccurrences[appended.id];
        std::string collected;
        collected.reserve(cells.size());
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t r = packedCellAt(cells, pos).number + R;
            std::string& releve = t.releveOccurrences[r];
            // The first cell wins. Skipping before either side is written keeps the relevé's list
            // and the species' list in agreement.
            if (mayRepeat && findCellPosition(releve, packedSpecies) != 0) continue;
            releve += packedSpecies;
            // The byte after the packed number is the cell's value and goes unchanged into both
            // lists.
            releve.push_back(cells[pos + 3]);
            collected += packNumber(r);
            collected.push_back(cells[pos + 3]);
        }
        t.speciesOccurrences[s] += collected;
    }

    t.releveCount = R + appendedReleves;
    t.fileReleveCount = t.releveCount;
    // The species counts are read through the ids because columns and ids may be in different
    // order.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveColumnById[t.releveNumbers[c].id] = c;
    for (std::int32_t c = R + 1; c <= t.releveCount; ++c)
        t.releveSpeciesCounts[c] = static_cast<std::int32_t>(t.releveOccurrences[t.releveNumbers[c].id].size() / kCellSize);

    // New rows go directly after the last shown row, ahead of the formally deleted ones.
    if (m.newRows > 0) {
        // With S = 3, rowsBefore = 5 and two new rows the order is 1 2 3 6 7 4 5.
        std::vector<std::int32_t> order;
        order.reserve(static_cast<std::size_t>(rowsBefore + m.newRows));
        for (std::int32_t r = 1; r <= S; ++r) order.push_back(r);
        for (std::int32_t r = rowsBefore + 1; r <= rowsBefore + m.newRows; ++r) order.push_back(r);
        for (std::int32_t r = S + 1; r <= rowsBefore; ++r) order.push_back(r);
        permuteSpeciesRows(t, order);
        for (std::int32_t k = 0; k < m.newRows; ++k) t.speciesSeparatorLevels[S + 1 + k] = 0;
    }
    t.shownSpeciesCount = S + m.newRows;
    t.speciesRowCount = rowsBefore + m.newRows;
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r) t.speciesColours[r] = ColourEntry{0, 0};
    // Matched rows have gained cells and new rows have moved, so every shown row is counted again.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        t.speciesFrequencies[r] = static_cast<std::int32_t>(t.speciesOccurrences[t.speciesRecords[r].id].size() / kCellSize);
    // The groups are moved out, so a must not be used for them afterwards.
    for (SpeciesGroup& group : a.speciesGroups) t.speciesGroups.push_back(std::move(group));
}

}  // namespace

// Reads into a staged table, runs all checks, and only then merges; every early return leaves the
// table as it was.
LoadStatus appendTable(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    const auto bytes = readTableBytes(ui, path);
    if (!bytes) return LoadStatus::Failed;
    // Compared as text: "ve61" is refused, "ve62" passes.
    if (versionTagOf(*bytes) < "ve62") {
        ui.messageBox("This is an old table format, which cannot be appended.", MsgButtons::Ok, MsgIcon::Information,
                      "Program Info");
        return LoadStatus::Failed;
    }

    Table& t = state.table;
    // The staged table needs room for the file's relevés only.
    const TableLimits room{t.maxReleves - t.releveCount, t.maxSpecies};
    // The lambda's scope ends the progress object before any message below is shown.
    auto read = [&] {
        CancellableReadProgress progress(ui, "Append Table");
        return readNativeTable(*bytes, room, &progress);
    }();
    if (read.breach) {
        // The reader counted the file alone. With 900 relevés in the table, a limit of 1000 and
        // 150 in the file, the message gets 1050.
        LimitBreach total = read.breach;
        total.releveCount += t.releveCount;  // 64 bits: no file count can overflow it
        showLimitMessages(ui, total, t.maxReleves, t.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }
    if (!read.ok()) {
        // A cancelled read ends silently, yet still returns Failed.
        if (!wasCancelled(*read.error)) showReadError(ui, path, *read.error);
        return LoadStatus::Failed;
    }
    Table& a = read.staged->table;

    // Everything is checked before the table changes.
    const Matching matching = matchSpecies(t, a);
    // Only unmatched species need room: 200 shown species with 150 matches take 50 rows.
    if (t.speciesRowCount + matching.newRows > t.maxSpecies) {
        LimitBreach rows;
        rows.species = true;
        rows.speciesCount = static_cast<std::int64_t>(t.speciesRowCount) + matching.newRows;
        showLimitMessages(ui, rows, t.maxReleves, t.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }
    // Groups are never merged by name, so the two counts simply add up.
    if (t.speciesGroups.size() + a.speciesGroups.size() > static_cast<std::size_t>(kMaxSpeciesGroups)) {
        ui.messageBox("The file " + utf8ToCp1250(path) + " holds " + std::to_string(a.speciesGroups.size()) +
                          " species groups; with the " + std::to_string(t.speciesGroups.size()) +
                          " groups of the table that is more than " + std::to_string(kMaxSpeciesGroups) +
                          ". Nothing was appended.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        // Failed, unlike LimitsExceeded, does not make afterTableRead ask for the options tab.
        return LoadStatus::Failed;
    }

    mergeAppended(t, a, matching);
    state.tableModified = true;
    showLoadedTable(state);
    showColourIndexNote(ui, path, read.staged->colourIndexesReset);
    return LoadStatus::Loaded;
}

}  // namespace kavro
