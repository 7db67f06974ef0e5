// Append: a second table file's relevés and species join the table in memory.

#include "core/formats/binary_io.h"
#include "core/model/consistency.h"
#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/formats/tablefile_test_support.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

// Checks appendTable on small table files written to the test folder. writeTable turns a list of
// species and cells into a file, loadBase opens one such file as the current table, and
// appendTable then reads a second one into it; the tests compare rows, IDs, colours, cells and
// messages afterwards. The base table has two shown species, a formally deleted third and two
// relevés, so expected positions and IDs are counted on from those numbers. A species given by
// name alone is in layer 6, which matters because rows are matched by name and layer.
struct SpeciesRow {
    std::string name;
    std::int16_t layer = 6;
};

// Species rows and relevés are counted from 1, and a cell is given as {row, relevé, cover}: {2, 1,
// 50} puts 50 into row 2 of relevé 1.
class AppendTable : public TableFileTest {
protected:
    // Writes a table file of the given species (the last `deleted` of them
    // formally deleted) and cells; returns its path.
    std::string writeTable(const std::string& name, const std::vector<SpeciesRow>& species, std::int32_t releves,
                           const std::vector<Occurrence>& cells, std::int32_t deleted = 0,
                           std::vector<SpeciesGroup> groups = {}, const std::string& log = "") {
        // The file is built in an AppState of its own with its own run folder, so that writing it
        // leaves the table under test and its work files alone.
        AppState other;
        other.runFolder = (dir / ("run-" + name)).string();
        fs::create_directories(other.runFolder);
        Table& t = other.table;
        std::vector<std::string> names;
        for (const auto& s : species) names.push_back(s.name);
        fillTable(t, static_cast<std::int32_t>(species.size()), releves, cells, names);
        for (std::size_t i = 0; i < species.size(); ++i) {
            t.speciesLayers[i + 1] = species[i].layer;
            // The colour tells which file row a species came from: row 1 gets {0x100, 0} and row 4
            // gets {0x400, 3}. The remainder keeps the index within 0 to 7.
            t.speciesColours[i + 1] = {static_cast<std::int32_t>(0x100 * (i + 1)), static_cast<std::int32_t>(i % 8)};
        }
        for (std::int32_t c = 1; c <= releves; ++c) t.releveNumbers[c].sourceNumber = 100 * c;
        // Only the shown count drops. The deleted rows stay last in the table with their cells, so
        // 5 species with 1 deleted leave rows 1 to 4 shown.
        t.shownSpeciesCount -= deleted;
        t.speciesGroups = std::move(groups);
        other.table.editingLog = splitTextLines(log);
        // ASSERT_TRUE cannot stand here, because it needs a function returning void and this one
        // returns the path.
        EXPECT_TRUE(saveTableFile(other, ui, at(name)));
        return at(name);
    }

    void loadBase() {
        const std::string base = writeTable("base.zmb", {{"Carex nigra"}, {"Abies alba", 1}, {"Poa annua"}}, 2,
                                            {{1, 1, 10}, {2, 2, 20}, {3, 1, 5}}, 1,
                                            {{"Base group", {{"Carex nigra", 1}}}}, "base step\r\n");
        // The header layout and one header record for each of the two relevés lie beside base.zmb
        // under the same base name, and must be there before the table is opened.
        writeBytes(dir / "base.str", "   1  Relev\xE9 number\r\n");
        writeBytes(dir / "base.exp", "   100\r\n   200\r\n");
        ASSERT_EQ(openNativeTableFile(state, ui, base), LoadStatus::Loaded);
    }

    // Gives the shown rows in order as "name/layer", for example "Abies alba/1". Formally deleted
    // rows lie beyond shownSpeciesCount and do not appear.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r)
            names.push_back(trim(state.table.speciesRecords[r].name) + "/" + std::to_string(state.table.speciesLayers[r]));
        return names;
    }
};

TEST_F(AppendTable, SpeciesJoinByNameAndLayerAndNewOnesFollowTheShownRows) {
    loadBase();
    // Each appended row tries one rule: the "(S)" mark does not hinder a match, Abies alba in
    // layer 6 is not the one in layer 1, a small first letter makes another species, Poa annua
    // finds only a deleted partner and so is new, and the deleted "Gone" is left out.
    const std::string path = writeTable("b.zmb",
                                        {{"(S) Carex nigra"}, {"Abies alba"}, {"carex nigra"}, {"Poa annua"}, {"Gone"}},
                                        2, {{1, 1, 30}, {1, 2, 40}, {2, 2, 1}, {3, 1, 2}, {4, 2, 3}, {5, 1, 4}}, 1,
                                        {{"Appended group", {{"Poa annua", 2}}}}, "appended step\r\n");
    // Taken after writeTable and just before the append, so that a difference later can only come
    // from appendTable.
    const std::string headerBefore = readBytes(workFile("hlavicka.exc"));

    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.releveCount, 4);
    EXPECT_EQ(t.fileReleveCount, 4);
    // The running number goes on from the table's 2 relevés, while the number 100 from the
    // appended file is kept, although relevé 1 already has it.
    EXPECT_EQ(t.releveNumbers[3], (ReleveNumber{3, 100}));
    EXPECT_EQ(t.releveNumbers[4], (ReleveNumber{4, 200}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carex nigra/6", "Abies alba/1", "Abies alba/6",
                                                      "carex nigra/6", "Poa annua/6"}));
    // The 3 rows of the base table and 3 new ones; the matched Carex and the deleted "Gone" add
    // none.
    EXPECT_EQ(t.speciesRowCount, 6);
    // The table's own deleted Poa stays hidden behind the new rows.
    EXPECT_EQ(t.speciesRecords[6].id, 3);
    // writeTable gave this species {0x300, 2}; as a hidden row it must hold no colour.
    EXPECT_EQ(t.speciesColours[6], (ColourEntry{0, 0}));

    // The matched species keeps its name and number, takes the appended colours and gains cells.
    EXPECT_EQ(t.speciesRecords[1].id, 1);
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0x100, 0}));
    // Appended relevés 1 and 2 became 3 and 4, so their cells follow the table's own cell in
    // rising relevé order.
    EXPECT_EQ(t.speciesOccurrences[1], cell(1, coverCode(10)) + cell(3, coverCode(30)) + cell(4, coverCode(40)));
    EXPECT_EQ(t.speciesFrequencies[1], 3);
    // New rows: their appended colours, the next IDs.
    EXPECT_EQ(t.speciesRecords[3].id, 4);
    EXPECT_EQ(t.speciesColours[3], (ColourEntry{0x200, 1}));
    EXPECT_EQ(t.speciesColours[5], (ColourEntry{0x400, 3}));
    // Cells refer to species IDs, not to rows: "carex nigra" stands in row 4 but has ID 5. The
    // cover 4 of "Gone" in this relevé must not turn up.
    EXPECT_EQ(t.releveOccurrences[3], cell(1, coverCode(30)) + cell(5, coverCode(2)));

    // The table keeps its groups and log, the file's groups follow; the header data and the current file stay.
    ASSERT_EQ(t.speciesGroups.size(), 2u);
    EXPECT_EQ(trim(t.speciesGroups[0].name), "Base group");
    EXPECT_EQ(trim(t.speciesGroups[1].name), "Appended group");
    EXPECT_EQ(t.editingLog, std::vector<std::string>{"base step"});
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), headerBefore);
    EXPECT_EQ(state.currentTableFile, at("base.zmb"));
    EXPECT_TRUE(state.tableModified);
    // The view has been rebuilt for four relevés and shows their running numbers; the file numbers
    // 100 and 200 would end in 0.
    EXPECT_EQ(state.view.headerRows[6], "1234");
    EXPECT_EQ(state.view.releveScroll.Max, 1);
    // The "(S)" in the appended name must not pass to the matched row as a mark.
    EXPECT_TRUE(state.table.speciesMarks[1] != 'S');
}

TEST_F(AppendTable, ToAnEmptyTableKeepsTheFileOrder) {
    // Relevé 2 has a cell only in the deleted species. It still counts as a relevé, so the last
    // one is number 3 with file number 300.
    const std::string path = writeTable("b.zmb", {{"Zea mays"}, {"Avena sativa"}, {"Gone"}}, 3,
                                        {{1, 3, 5}, {2, 1, 5}, {3, 2, 5}}, 1);
    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    EXPECT_TRUE(assertTableConsistent(state.table));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Zea mays/6", "Avena sativa/6"}));
    // The deleted row of the file is not even kept as a hidden one.
    EXPECT_EQ(state.table.speciesRowCount, 2);
    EXPECT_EQ(state.table.releveNumbers[3], (ReleveNumber{3, 300}));
    // Appending does not make the file the current one, not even when the table was empty before.
    EXPECT_EQ(state.currentTableFile, "");
}

TEST_F(AppendTable, TwoAppendedRowsJoiningOneSpeciesGiveOneCellPerReleve) {
    loadBase();
    const std::string path =
        writeTable("b.zmb", {{"Carex nigra"}, {"(D) Carex nigra"}, {"Lolium"}, {"(r) Lolium"}}, 2,
                   {{1, 1, 30}, {2, 1, 50}, {2, 2, 7}, {3, 1, 1}, {4, 2, 2}});
    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.speciesOccurrences[1], cell(1, coverCode(10)) + cell(3, coverCode(30)) + cell(4, coverCode(7)));
    // Without a partner in the table, rows of one key stay two rows.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carex nigra/6", "Abies alba/1", "Lolium/6", "(r) Lolium/6"}));
}

TEST_F(AppendTable, AFileWithoutShownSpeciesAddsEmptyReleves) {
    loadBase();
    // The file's only cell belongs to its deleted species, so both relevés arrive empty, yet the
    // table must still grow from 2 to 4 relevés.
    const std::string path = writeTable("b.zmb", {{"Gone"}}, 2, {{1, 1, 5}}, 1);
    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    EXPECT_TRUE(assertTableConsistent(state.table));
    EXPECT_EQ(state.table.releveCount, 4);
    EXPECT_EQ(state.table.releveOccurrences[3], "");
    EXPECT_EQ(state.table.shownSpeciesCount, 2);
}

TEST_F(AppendTable, NewRowsGoOnTopWhenNoSpeciesIsShown) {
    loadBase();
    Table& t = state.table;
    t.shownSpeciesCount = 0;
    // The rows hidden by hand also lose their colours, as the first test expects of a hidden row.
    for (std::int32_t r = 1; r <= 3; ++r) t.speciesColours[r] = {0, 0};
    const std::string path = writeTable("b.zmb", {{"Zea mays"}}, 1, {{1, 1, 5}});
    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Zea mays/6"}));
    // The new species takes the next free ID, 4, but row 1, since it follows zero shown rows. The
    // three hidden rows move down by one and keep their IDs.
    EXPECT_EQ(t.speciesRecords[1].id, 4);
    EXPECT_EQ(t.speciesRecords[2].id, 1);
    EXPECT_EQ(t.speciesRowCount, 4);
}

TEST_F(AppendTable, RowsOfAnEarlierAppendStayWhereTheyAre) {
    loadBase();
    ASSERT_EQ(appendTable(state, ui, writeTable("b.zmb", {{"Zea mays"}}, 1, {{1, 1, 5}})), LoadStatus::Loaded);
    // A colour found in no written file, so an overwrite or a shift of row 3 by the second append
    // would show.
    state.table.speciesColours[3] = {0xABCDEF, 5};
    ASSERT_EQ(appendTable(state, ui, writeTable("c.zmb", {{"Avena"}}, 1, {{1, 1, 5}})), LoadStatus::Loaded);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carex nigra/6", "Abies alba/1", "Zea mays/6", "Avena/6"}));
    EXPECT_EQ(state.table.speciesColours[3], (ColourEntry{0xABCDEF, 5}));
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(AppendTable, BeyondTheLimitsNothingChanges) {
    loadBase();
    const std::string path = writeTable("b.zmb", {{"Zea mays"}, {"Avena"}, {"Lolium"}}, 2, {{1, 1, 5}});
    // The serialised table serves as a snapshot: comparing the bytes covers everything the format
    // writes, without naming each field.
    ByteWriter before;
    writeNativeTable(state.table, {}, before);

    // The table's 2 relevés and the file's 2 make 4, one more than allowed.
    state.table.maxReleves = 3;
    EXPECT_EQ(appendTable(state, ui, path), LoadStatus::LimitsExceeded);
    EXPECT_TRUE(ui.lastMessage().starts_with("The number of relev\xE9s is  4.\rIt exceeds the limit (3)."));
    // The relevé limit is lifted again so that the species limit is the one reached: 3 rows, the
    // deleted one included, and 3 new ones make 6 against 5.
    state.table.maxReleves = 30000;
    state.table.maxSpecies = 5;
    EXPECT_EQ(appendTable(state, ui, path), LoadStatus::LimitsExceeded);
    EXPECT_TRUE(ui.lastMessage().starts_with("The number of species (with formally deleted records) is  6."));

    ByteWriter after;
    writeNativeTable(state.table, {}, after);
    EXPECT_EQ(after.buffer(), before.buffer());
    EXPECT_EQ(state.table.editingLog, std::vector<std::string>{"base step"});

    // Exactly at the limits the append is whole.
    state.table.maxSpecies = 6;
    state.table.maxReleves = 4;
    EXPECT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(AppendTable, MoreThan200GroupsInAllRefuseTheWholeAppend) {
    loadBase();
    // The file's 200 groups pass by themselves; only the table's own group brings the sum to 201.
    // The check must come before any change, as the byte comparison below shows.
    const std::vector<SpeciesGroup> many(200, SpeciesGroup{"Group", {{"Poa annua", 1}}});
    const std::string path = writeTable("b.zmb", {{"Zea mays"}}, 1, {{1, 1, 5}}, 0, many);
    ByteWriter before;
    writeNativeTable(state.table, {}, before);

    EXPECT_EQ(appendTable(state, ui, path), LoadStatus::Failed);
    EXPECT_EQ(ui.lastMessage(), "The file " + path +
                                    " holds 200 species groups; with the 1 groups of the table that is more than 200. "
                                    "Nothing was appended.");
    ByteWriter after;
    writeNativeTable(state.table, {}, after);
    EXPECT_EQ(after.buffer(), before.buffer());

    // 199 and the table's one make 200: that is allowed.
    const std::string fits = writeTable("c.zmb", {{"Zea mays"}}, 1, {{1, 1, 5}}, 0,
                                        std::vector<SpeciesGroup>(199, SpeciesGroup{"Group", {}}));
    EXPECT_EQ(appendTable(state, ui, fits), LoadStatus::Loaded);
    EXPECT_EQ(state.table.speciesGroups.size(), 200u);
}

TEST_F(AppendTable, AStoredColourIndexCannotPassForTheNewRowMarker) {
    // Colour index 17 once marked the new rows during an append; a loaded row
    // holding it ended among them, in the place of another species.
    loadBase();
    std::string bytes = readBytes(at("base.zmb"));
    const std::size_t at0008 = bytes.find("0008");
    // Without this stop a failed search would give npos, and npos + 8 wraps round to 7, so the
    // byte would be written near the start of the file.
    ASSERT_NE(at0008, std::string::npos);
    // The four characters of the tag and the four bytes of the colour value are skipped to reach
    // the index.
    bytes[at0008 + 4 + 4] = 17;  // row 1's colour index
    writeBytes(at("odd.zmb"), bytes);
    ASSERT_EQ(openNativeTableFile(state, ui, at("odd.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(ui.lastMessage(),
              "The table file " + at("odd.zmb") + " holds 1 colour index(es) outside 0 to 7; they were read as 0.");
    EXPECT_EQ(state.table.speciesColours[1].index, 0);

    ASSERT_EQ(appendTable(state, ui, writeTable("b.zmb", {{"Zea mays"}}, 1, {{1, 1, 5}})), LoadStatus::Loaded);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carex nigra/6", "Abies alba/1", "Zea mays/6"}));
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(AppendTable, ANameInParenthesesIsMatchedWhole) {
    loadBase();
    // "(Carex) nigra" is no marked "nigra": it joins no row and keeps its name.
    const std::string path = writeTable("b.zmb", {{"(Carex) nigra"}, {"(S) Abies alba", 1}}, 1, {{1, 1, 5}, {2, 1, 6}});
    ASSERT_EQ(appendTable(state, ui, path), LoadStatus::Loaded);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carex nigra/6", "Abies alba/1", "(Carex) nigra/6"}));
}

TEST_F(AppendTable, OldFormatsAreRefused) {
    loadBase();
    for (const char* tag : {"ve51", "0001", "VE64", "--- "}) {
        std::string bytes = readBytes(at("base.zmb"));
        // The new tag is as long as the old one, so the rest of the file stays as valid as before
        // and only the first four bytes can cause the refusal.
        bytes.replace(0, 4, tag);
        writeBytes(at("old.zmb"), bytes);
        EXPECT_EQ(appendTable(state, ui, at("old.zmb")), LoadStatus::Failed);
        EXPECT_EQ(ui.lastMessage(), "This is an old table format, which cannot be appended.");
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information);
    }
    EXPECT_EQ(state.table.releveCount, 2);
}

}  // namespace
}  // namespace kavro::testing
