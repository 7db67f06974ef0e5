/*
 * Deletes the relevés of the selected colour and checks that everything tied to them stays in
 * step: columns, ids, species strings, separators, short headers and the header work file. Columns
 * are painted with colour index 1, the selector is set to the same index, and the confirming
 * answer is queued before the command runs. Ids are closed up after a deletion while source
 * numbers stay, so records are followed by source number. One test repeats the check after saving
 * and reopening; others cover a cancelled and a refused deletion.
 */
#include "core/app/selection/releve_deletion_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/app/command_table.h"
#include "core/app/file/file_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/table/work_files.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "../shell/shell_test_support.h"
#include "../species/six_releves_fixture.h"

namespace kavro {
namespace {

using testing::readBytes;
using testing::writeBytes;

class DeleteReleves : public testing::StartedProgramTest {
protected:
    // meadows.zmb and its header files in the test's folder, opened.
    void openMeadows() {
        // The three files share one base name and must lie together. Working on copies keeps the
        // shipped example unchanged.
        for (const char* ext : {".zmb", ".str", ".exp"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/examples/meadows" + ext,
                                       folder.file(std::string("meadows") + ext));
        ASSERT_EQ(openTableFile(state, platform, folder.file("meadows.zmb")).status, LoadStatus::Loaded);
        // Columns 1 to 3 are painted by the tests, so the table must have at least that many.
        ASSERT_GE(state.table.releveCount, 3);
    }
    // Header record of every relevé by its source number.
    std::map<std::int32_t, std::string> recordsBySource(const AppState& s) {
        // The record of the relevé with id n is line n - 1 of the work file, wherever its column
        // stands. Keying by source number makes maps from before and after a deletion comparable,
        // and at() throws if the file has fewer lines than the ids need.
        const auto lines = testing::crlfLines(readBytes(headerDataWorkFile(s)));
        std::map<std::int32_t, std::string> records;
        for (std::int32_t c = 1; c <= s.table.releveCount; ++c) {
            const ReleveNumber n = s.table.releveNumbers[static_cast<std::size_t>(c)];
            records[n.sourceNumber] = lines.at(static_cast<std::size_t>(n.id - 1));
        }
        return records;
    }
    // Index 1 has to agree with selectors.releveColourIndex, which decides what the command
    // deletes.
    void paintRed(std::int32_t column) { state.table.releveColours[static_cast<std::size_t>(column)] = {0x9999FF, 1}; }
};

TEST_F(DeleteReleves, SavedAndReopenedTheTableIsWholeAndItsRecordsBelongToItsReleves) {
    openMeadows();
    Table& t = state.table;
    const std::int32_t before = t.releveCount;
    paintRed(1);
    paintRed(3);
    auto expected = recordsBySource(state);
    // Read before the command runs, because afterwards columns 1 and 3 hold other relevés.
    const std::int32_t gone1 = t.releveNumbers[1].sourceNumber, gone3 = t.releveNumbers[3].sourceNumber;
    expected.erase(gone1);
    expected.erase(gone3);
    state.selectors.releveColourIndex = 1;
    platform.messageAnswers = {MsgResult::Yes};
    runMenuEntry("delerele", state, platform);
    EXPECT_EQ(platform.messages.at(0).text,
              "Do you wish to delete the RED relev\xE9s, 2 of " + std::to_string(before) + " relev\xE9s?");
    ASSERT_EQ(t.releveCount, before - 2);
    // An empty text means that the check found no inconsistency.
    EXPECT_EQ(checkTableConsistency(t), "");
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_EQ(recordsBySource(state), expected);

    platform.fileAnswers.push_back(folder.file("fewer.zmb"));
    ASSERT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved);
    AppState reread;
    // The second state gets its own run folder, so its header work file does not overwrite that of
    // the first.
    reread.runFolder = folder.file("reread");
    ASSERT_EQ(openTableFile(reread, platform, folder.file("fewer.zmb")).status, LoadStatus::Loaded);
    EXPECT_EQ(reread.table.releveCount, before - 2);
    EXPECT_EQ(checkTableConsistency(reread.table), "");
    EXPECT_EQ(recordsBySource(reread), expected);
}

TEST_F(DeleteReleves, CancelChangesNeitherTableNorHeaderFile) {
    openMeadows();
    paintRed(2);
    state.selectors.releveColourIndex = 1;
    const std::string header = readBytes(headerDataWorkFile(state));
    const std::string strings = state.table.speciesOccurrences[1];
    const std::int32_t count = state.table.releveCount;
    // Set beforehand to show that a cancelled deletion leaves an earlier undo available.
    state.menus.undoEnabled = true;

    platform.messageAnswers = {MsgResult::Yes};
    // The question is answered Yes, so the cancel strikes during the work itself, with no poll let
    // through first. Table and header file must then both be as before, since a change to one
    // alone would part records from relevés.
    platform.cancelLongWorkAfterPolls = 0;
    runMenuEntry("delerele", state, platform);
    EXPECT_EQ(state.table.releveCount, count);
    EXPECT_EQ(readBytes(headerDataWorkFile(state)), header);
    EXPECT_EQ(state.table.speciesOccurrences[1], strings);
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(DeleteReleves, WithoutATableFileItRefusesBeforeAnythingChanges) {
    testing::loadSixReleves(state);  // relevé 3 red; species 5 in no relevé
    state.currentTableFile.clear();
    state.selectors.releveColourIndex = 1;
    state.menus.undoEnabled = true;
    const Table before = state.table;
    platform.messageAnswers = {MsgResult::Yes};
    runMenuEntry("delerele", state, platform);
    // The first message is the question about deleting, the second the refusal; the missing table
    // file is reported after the user has said Yes.
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, "Save your file first!!!");
    EXPECT_EQ(platform.messages[1].title, "WARNING!!!");
    EXPECT_EQ(state.table.releveCount, 6);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(DeleteReleves, IdsCloseUpSpeciesFollowAndEmptiedRowsAreHidden) {
    testing::loadSixReleves(state);
    Table& t = state.table;
    state.currentTableFile = folder.file("six.zmb");
    // Relevés 5 and 6 (the only ones of Carex) and 2 go; the columns of 4 and 3 changed places.
    std::swap(t.releveNumbers[3], t.releveNumbers[4]);
    // What belongs to a column must move with it, so numbers, colours and species counts are
    // swapped together. Column 3 then holds relevé 4 and column 4 relevé 3, which tells column
    // order from id order.
    std::swap(t.releveColours[3], t.releveColours[4]);
    std::swap(t.releveSpeciesCounts[3], t.releveSpeciesCounts[4]);
    for (std::size_t c = 1; c <= 6; ++c) t.releveColours[c] = {0xFFFFFF, 0};
    for (std::size_t c : {2u, 5u, 6u}) t.releveColours[c] = {0x9999FF, 1};
    t.speciesColours[1] = {255, 3};
    // The seventh line belongs to no relevé and must not reach the rewritten file.
    writeBytes(headerDataWorkFile(state), "r1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6\r\nextra\r\n");
    state.selectors.releveColourIndex = 1;
    state.view.headNumbering = HeadNumbering::Stored;
    platform.messageAnswers = {MsgResult::Yes};
    runMenuEntry("delerele", state, platform);

    ASSERT_EQ(t.releveCount, 3);
    // Old IDs 1, 3, 4 become 1, 2, 3; the columns keep their order (1, 4, 3).
    EXPECT_EQ(t.releveNumbers[1], (ReleveNumber{1, 1}));
    // Column 2 now holds old relevé 4: its id closes up to 3 and its source number stays 4.
    EXPECT_EQ(t.releveNumbers[2], (ReleveNumber{3, 4}));
    EXPECT_EQ(t.releveNumbers[3], (ReleveNumber{2, 3}));
    // Slots freed behind the last column are reset to empty values.
    EXPECT_EQ(t.releveNumbers[4], ReleveNumber{});
    // Short headers are stored by id, not by column: old relevé 3 is now id 2, though it stands in
    // column 3.
    EXPECT_EQ(t.shortHeaderValues[2], "30");
    EXPECT_EQ(t.shortHeaderValues[3], "40");
    EXPECT_EQ(readBytes(headerDataWorkFile(state)), "r1\r\nr3\r\nr4\r\n");
    // The separator after old column 1 stays; the one after deleted column 5 goes with it.
    EXPECT_EQ(t.releveSeparatorLevels[1], 1);
    // Separators belong to columns: level 6 stood after old column 3, which is now column 2.
    EXPECT_EQ(t.releveSeparatorLevels[2], 6);
    EXPECT_EQ(t.releveSeparatorLevels[3], 0);
    EXPECT_EQ(t.releveSeparatorLevels[5], 0);
    // The cells carry the new ids 1, 2 and 3 in rising order, each with the cover code it had
    // under its old id.
    EXPECT_EQ(t.speciesOccurrences[2], cell(1, coverCode(1)) + cell(2, coverCode(8)) + cell(3, coverCode(20)));
    // Carex (species 3) lost its relevés, Ranunculus (5) never had one: both
    // hidden and black; the species still shown keep their colours.
    EXPECT_EQ(t.shownSpeciesCount, 3);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        // Hiding species can reorder the rows, so the one painted {255, 3} is looked up by id
        // instead of by row.
        const bool first = t.speciesRecords[static_cast<std::size_t>(r)].id == 1;
        const ColourEntry expected = first ? ColourEntry{255, 3} : ColourEntry{0, 0};
        EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)], expected);
        if (r <= 3) {
            EXPECT_NE(t.speciesRecords[static_cast<std::size_t>(r)].id, 3);
        }
    }
    EXPECT_TRUE(t.editingLog.empty());
    EXPECT_EQ(checkTableConsistency(t), "");
}

}  // namespace
}  // namespace kavro
