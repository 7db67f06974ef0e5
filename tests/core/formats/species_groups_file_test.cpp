// Species groups taken from another table file are added after the table's own.

#include "core/util/files.h"
#include "core/formats/tablefile_test_support.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

class GroupsFromFile : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        buildWorkedExample(state.table);
        state.table.speciesGroups = {{"Own 1", {{"Abies alba", 1}}}, {"Own 2", {}}};
    }
    std::string nativeWithGroups(std::vector<SpeciesGroup> groups, const std::string& log = "") {
        AppState other;
        other.runFolder = (dir / "other").string();
        fs::create_directories(other.runFolder);
        buildWorkedExample(other.table);
        other.table.speciesGroups = std::move(groups);
        other.table.editingLog = splitTextLines(log);
        EXPECT_TRUE(saveTableFile(other, ui, at("groups.zmb")));
        return at("groups.zmb");
    }
    std::vector<std::string> groupNames() const {
        std::vector<std::string> names;
        for (const auto& g : state.table.speciesGroups) names.push_back(trim(g.name));
        return names;
    }
};

TEST_F(GroupsFromFile, NativeFileGroupsFollowTheTablesOwn) {
    // A log line with the group tag in it lies between the groups and the end.
    const std::string path = nativeWithGroups({{"A", {{"Carex nigra", 2}, {"Abies alba", 300}}}, {"B", {}}, {"C", {}}},
                                              "0011 merged\r\n");
    const Table tableBefore = state.table;
    ASSERT_EQ(importSpeciesGroups(state, ui, path), LoadStatus::Loaded);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2", "A", "B", "C"}));
    EXPECT_EQ(state.table.speciesGroups[2].name, leftAlign("A", 38));
    EXPECT_EQ(state.table.speciesGroups[2].members[1], (SpeciesGroupMember{leftAlign("Abies alba", 38), 300}));
    EXPECT_EQ(state.table.speciesRecords[1], tableBefore.speciesRecords[1]);
    EXPECT_TRUE(ui.messages.empty());

    ASSERT_EQ(importSpeciesGroups(state, ui, path), LoadStatus::Loaded);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2", "A", "B", "C", "A", "B", "C"}));
}

TEST_F(GroupsFromFile, NoGroupsAddsNothing) {
    EXPECT_EQ(importSpeciesGroups(state, ui, nativeWithGroups({})), LoadStatus::Loaded);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2"}));
    // A native file cut before its groups has none to give.
    writeBytes(at("cut.zmb"), readBytes(tableFixture("worked_example.zmb")).substr(0, 400));
    EXPECT_EQ(importSpeciesGroups(state, ui, at("cut.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GroupsFromFile, OldTextFileGroups) {
    ASSERT_EQ(importSpeciesGroups(state, ui, tableFixture("old_text_example.zmb").string()), LoadStatus::Loaded);
    ASSERT_EQ(importSpeciesGroups(state, ui, tableFixture("old_text_ellenberg_lf.zmb").string()), LoadStatus::Loaded);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2", "Group 1", "Wet meadows, Bohemia"}));
    EXPECT_EQ(state.table.speciesGroups[2].members[0], (SpeciesGroupMember{"Species A", 1}));
    EXPECT_EQ(state.table.speciesRowCount, 2);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GroupsFromFile, BadFilesAddNoGroup) {
    std::string text = readBytes(tableFixture("old_text_example.zmb"));
    text.replace(text.find("- Konec souboru -"), 17, "- KONEC SOUBORU -");
    writeBytes(at("badend.zmb"), text);
    EXPECT_EQ(importSpeciesGroups(state, ui, at("badend.zmb")), LoadStatus::Failed);
    EXPECT_TRUE(ui.lastMessage().starts_with("File was incorrectly saved!!!"));

    writeBytes(at("notes.txt"), "Just some notes\r\n");
    EXPECT_EQ(importSpeciesGroups(state, ui, at("notes.txt")), LoadStatus::Failed);
    EXPECT_EQ(ui.lastMessage(), "File format is not correct!!!\n" + at("notes.txt") + ".");

    std::vector<SpeciesGroup> many(199, SpeciesGroup{"G", {}});
    EXPECT_EQ(importSpeciesGroups(state, ui, nativeWithGroups(many)), LoadStatus::Failed);
    EXPECT_EQ(ui.lastMessage(), "The file " + at("groups.zmb") +
                                    " holds 199 species groups; with the 2 groups of the table that is more than "
                                    "200. No group was added.");
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Own 1", "Own 2"}));
}

}  // namespace
}  // namespace kavro::testing
