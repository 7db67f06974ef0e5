#pragma once
// A started program with a small table to export: header data, a formally
// deleted species, a species-group row (group-share cells), a non-ASCII name
// and a name with braces; four relevés numbered 101..104, a separator after
// the second column.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"

namespace kavro::testing {

class ExportFixture : public StartedProgramTest {
protected:
    ExportFixture() {
        Table& t = state.table;
        t.recreateArrays();
        const std::vector<Occurrence> cells = {
            {1, 1, 5},  {1, 3, 5},                                // Carex {nigra}
            {2, 1, 1},  {2, 2, 25}, {2, 3, 50}, {2, 4, 80},       // Ranunculus ... Bělá
            {3, 2, 2},                                            // Poa annua, rare
            {4, 1, 1},  {4, 4, 1},                                // the species-group row
            {5, 1, 10}, {5, 2, 10}, {5, 3, 10}, {5, 4, 10},       // deleted
        };
        fillTable(t, 5, 4, cells,
                  {"Carex {nigra}", "Ranunculus aconitifolius B\xECl\xE1", "Poa annua", "Group of meadows",
                   "Deleted species"});
        t.shownSpeciesCount = 4;
        for (std::int32_t i = 1; i <= 5; ++i) t.speciesLayers[static_cast<std::size_t>(i)] = i == 2 ? 6 : 0;
        setCode(4, 1, 150);
        setCode(4, 4, 150);
        const char* shortHeaders[] = {"", "12", "7", "305", "abc"};
        for (std::int32_t c = 1; c <= 4; ++c) {
            t.releveNumbers[c].sourceNumber = 100 + c;
            t.shortHeaderValues[static_cast<std::size_t>(c)] = shortHeaders[c];
        }
        t.releveColours[3].index = 1;  // one red relevé
        t.releveSeparatorLevels[2] = 1;
        writeBytes(headerStructureWorkFile(state), "   1  Releve number\r\n   7  Locality\r\n");
        writeBytes(headerDataWorkFile(state),
                   "101   B\xECl\xE1 {x}    \r\n102   Hill        \r\n103   Brook       \r\n104               \r\n");
        loadHeaderLayout(state, platform);
        state.currentTableFile = folder.file("meadow plots.zmb");
        state.settings[1] = "C:\\elsewhere\\recent.zmb";
    }

    // Replaces the cover code of a cell in both occurrence strings.
    void setCode(std::int32_t species, std::int32_t releve, unsigned char code) {
        Table& t = state.table;
        std::string& s = t.speciesOccurrences[static_cast<std::size_t>(species)];
        s[findCellPosition(s, packNumber(releve)) + 2] = static_cast<char>(code);
        std::string& r = t.releveOccurrences[static_cast<std::size_t>(releve)];
        r[findCellPosition(r, packNumber(species)) + 2] = static_cast<char>(code);
    }
};

}  // namespace kavro::testing
