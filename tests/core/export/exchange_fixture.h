#pragma once
// A small table for the exchange-file tests: two layers, a formally deleted
// species whose ID lies among the shown ones, a species-group row with
// group-share codes, a name beginning "(", a non-ASCII name, a cover-0
// cell, relevés of two colours shown out of ID order, and header data with
// LATITUDE in 6 and LONGITUDE in 7 characters.
//
// Rows (ID, name, layer): 1 (1) "Quercus robur" 1; 2 (2) "Poa annua" 6;
// 3 (6) "(S) Carex nigra" 6; 4 (4) "Ranunculus aconitifolius Bělá" 6;
// 5 (5) "### Group A" 0; 6 (3) "Festuca rubra" 6, formally deleted.
// Columns (ID, source number, colour): 1 (2, 102, red); 2 (1, 101, red);
// 3 (3, 815, white); 4 (4, 999, red); a separator of level 2 after column 2.

#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/export/text_sink.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/model/table_fill.h"
#include "core/util/files.h"

namespace kavro::test {

class ExchangeFolder {
public:
    ExchangeFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("kavro-exchange-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ExchangeFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline std::string readText(const std::string& path) { return readWholeFile(path).value_or("<missing>"); }

// What a writer puts into a sink that keeps it.
template <typename Write>
inline std::string written(Write write) {
    TextSink out;
    write(out);
    return out.text();
}

// The text saved as a file of the folder; its path.
inline std::string saved(const ExchangeFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder.file(name);
    SafeFileWriter w(path);
    w.write(text);
    EXPECT_TRUE(w.finish() && w.commit());
    return path;
}


// Header data of the fixture's relevés: LATITUDE (as "Latitude") in 6 and
// LONGITUDE in 7 characters, coordinates in several forms.
inline HeaderFieldTable headerLayout() {
    HeaderFieldTable l;
    l.fieldCount = 4;
    l.recordLength = 27;
    l.fields = {{}, {1, "RELEVE_NR"}, {7, "Latitude"}, {13, "LONGITUDE"}, {20, "Syntaxon"}};
    return l;
}

inline std::string headerRecord(std::int32_t id) {
    switch (id) {
    case 1: return "0001014912360162510Molinion";
    case 2: return "0001024900  0163000Arrhenat";
    case 3: return "000815                     ";
    case 4: return "00099949.21 -162510Nardion ";
    default: return std::string(27, ' ');
    }
}

// The records of relevés 1..4 cut to ranges, as the commands read them.
inline HeaderRecordRows headerRows(std::vector<RecordRange> ranges) {
    HeaderRecordRows rows(std::move(ranges));
    for (std::int32_t id = 1; id <= 4; ++id) rows.add(headerRecord(id));
    return rows;
}

struct ExchangeTable {
    AppState state;

    ExchangeTable() {
        Table& t = state.table;
        t.recreateArrays();
        const std::vector<Occurrence> cells = {
            {1, 1, 25}, {2, 1, 5}, {6, 1, 3},             // relevé 1
            {2, 2, 1}, {4, 2, 95}, {3, 2, 10},            // relevé 2 (species 3 is deleted)
            {1, 3, 50}, {6, 3, 2},                        // relevé 3
            {4, 4, 75}, {1, 4, 1}, {2, 4, 40},            // relevé 4
        };
        fillTable(t, 6, 4, cells,
                  {"Quercus robur", "Poa annua", "Festuca rubra", "Ranunculus aconitifolius B\xECl\xE1",
                   "### Group A", "(S) Carex nigra"});
        // A cover-0 cell of species 2 in relevé 3 and group-share cells of the group row.
        t.releveOccurrences[3] += cell(2, 160);
        t.releveOccurrences[1] += cell(5, 120);
        t.releveOccurrences[4] += cell(5, 140);
        rebuildSpeciesStrings(t);
        recountFrequencies(t);
        const std::int16_t layers[] = {0, 1, 6, 6, 6, 0, 6};
        for (int r = 1; r <= 6; ++r) t.speciesLayers[r] = layers[r];
        // Species 3 goes to the last row and is formally deleted.
        std::swap(t.speciesRecords[3], t.speciesRecords[6]);
        std::swap(t.speciesLayers[3], t.speciesLayers[6]);
        std::swap(t.speciesFrequencies[3], t.speciesFrequencies[6]);
        t.shownSpeciesCount = 5;
        for (int r = 1; r <= 6; ++r) t.speciesRowById[t.speciesRecords[r].id] = r;
        t.speciesDataTexts[1] = "imported";
        // Columns show relevés 2, 1, 3, 4.
        std::swap(t.releveNumbers[1], t.releveNumbers[2]);
        std::swap(t.releveSpeciesCounts[1], t.releveSpeciesCounts[2]);
        const std::int32_t sources[] = {0, 102, 101, 815, 999};
        const std::int32_t colours[] = {0, 1, 1, 0, 1};
        for (int c = 1; c <= 4; ++c) {
            t.releveNumbers[c].sourceNumber = sources[c];
            t.releveColours[c].index = colours[c];
            t.releveColumnById[t.releveNumbers[c].id] = c;
        }
        t.releveSeparatorLevels[2] = 2;
        state.selectors.releveColourIndex = 1;
        state.currentTableFile = "/data/v1.2/meadows.zmb";
    }
};

}  // namespace kavro::test
