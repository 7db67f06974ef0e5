// The header record editor: field by field, each step writes the record.

#include <gtest/gtest.h>

#include "core/app/head/header_editor.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/app/view/releve_window_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/header/head_fixture.h"
#include "core/util/files.h"

namespace kavro::testing {
namespace {

class HeaderEditor : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        headFixture(state);
        // Relevé number (6), Locality (10), Author (rest of the 24 characters: 8).
        writeBytes(workFile("hlavicka.stc"), "   1  Releve number\r\n   7  Locality\r\n  17  Author\r\n");
        writeBytes(workFile("hlavicka.exc"), "     1Hill top  Smith   \r\n     2Valley    Novak   \r\n");
        loadHeaderLayout(state, ui);
        state.table.shortHeaderValues[2] = "  12";
    }
    std::string file() { return *readWholeFile(workFile("hlavicka.exc")); }
};

TEST_F(HeaderEditor, OpensOnTheReadOnlyShortHead) {
    auto s = openHeaderEditor(state, 2);
    ASSERT_TRUE(s);
    const HeaderEditorField f = headerEditorField(state, *s);
    EXPECT_EQ(f.name, "Short head");
    EXPECT_EQ(f.width, 6);
    EXPECT_EQ(f.text, "  12");
    EXPECT_TRUE(f.readOnly);
    EXPECT_FALSE(openHeaderEditor(state, 0));
}

TEST_F(HeaderEditor, StepsStoreCutOrPadAndWriteTheRecord) {
    auto s = openHeaderEditor(state, 2);
    // At the short head nothing is stored, but the record is written.
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "typed", +1));
    EXPECT_EQ(state.table.shortHeaderValues[2], "  12");
    EXPECT_EQ(file(), "     1Hill top  Smith   \r\n     2Valley    Novak   \r\n");
    EXPECT_EQ(headerEditorField(state, *s).text, "Valley    ");
    // A longer text is cut at the field's bytes; the neighbours stay.
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "B\xECl\xE1 pod Bezd\xECzem", +1));
    EXPECT_EQ(file(), "     1Hill top  Smith   \r\n     2B\xECl\xE1 pod BNovak   \r\n");
    // The last field runs to the end of the record; a short text is padded.
    const HeaderEditorField last = headerEditorField(state, *s);
    EXPECT_EQ(last.name, "Author");
    EXPECT_EQ(last.width, 8);
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "Al", +1));
    EXPECT_EQ(s->position, 3);
    EXPECT_EQ(file(), "     1Hill top  Smith   \r\n     2B\xECl\xE1 pod BAl      \r\n");
    // Back to the start and once more: it stays at the short head.
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "Al", -1));
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "B\xECl\xE1", -1));
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "x", -1));
    EXPECT_EQ(s->position, 1);
    EXPECT_EQ(file(), "     1Hill top  Smith   \r\n     2B\xECl\xE1      Al      \r\n");
}

TEST_F(HeaderEditor, TheEditedReleveStaysWhateverIsClickedLater) {
    auto s = openHeaderEditor(state, 1);
    state.view.currentReleveColumn = 2;
    state.gesture.headerEditReleve = 2;
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "", +1));
    ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "Meadow", 0));
    EXPECT_EQ(file(), "     1Meadow    Smith   \r\n     2Valley    Novak   \r\n");
}

TEST_F(HeaderEditor, AnEditorLeftOpenOverOtherRelevesStoresNothing) {
    // What a command that renumbers or replaces the relevés leaves: a data
    // work file written anew, here with records of the same length.
    const struct {
        const char* what;
        std::int32_t releveCount;
        std::string data;
    } cases[] = {
        {"relev\xE9 1 deleted", 1, "     2Valley    Novak   \r\n"},
        {"another table opened", 2, "     7Meadow    Black   \r\n     8Forest    White   \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::int32_t releves = state.table.releveCount;
        auto s = openHeaderEditor(state, 2);
        ASSERT_TRUE(s);
        ASSERT_TRUE(stepHeaderEditor(state, ui, *s, "", +1));
        EXPECT_TRUE(headerEditorCurrent(state, *s));
        WorkFileUpdate replaced(headerDataWorkFile(state));
        ASSERT_TRUE(replaced.setContent(c.data));
        replaced.commit();
        state.table.releveCount = c.releveCount;
        ui.messages.clear();

        EXPECT_FALSE(headerEditorCurrent(state, *s));
        EXPECT_FALSE(stepHeaderEditor(state, ui, *s, "Stale copy", +1));
        EXPECT_EQ(file(), c.data);
        EXPECT_EQ(ui.lastMessage(), "The header data of relev\xE9 2 was not stored: the relev\xE9s or their header data "
                                    "have changed since the editor opened. Please open the editor again.");
        state.table.releveCount = releves;
    }
}

TEST_F(HeaderEditor, ARecordPastTheRelevesOrOfAnotherLengthIsToldNotStored) {
    const std::string before = file();
    const std::string record(24, 'x');
    EXPECT_FALSE(writeReleveHeaderRecord(state, ui, state.table.releveCount + 1, record));
    EXPECT_EQ(ui.lastMessage(), "The header data was not stored: the table has no relev\xE9 " +
                                    std::to_string(state.table.releveCount + 1) + ".");
    EXPECT_FALSE(writeReleveHeaderRecord(state, ui, 2, std::string(23, 'x')));
    EXPECT_EQ(ui.lastMessage(), "The header data of relev\xE9 2 was not stored: its record holds 23 characters, the "
                                "records of the header data file 24.");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(ui.messages.size(), 2u);
    // Up to the last relevé the file grows with blank records between.
    ASSERT_TRUE(writeReleveHeaderRecord(state, ui, state.table.releveCount, record));
    EXPECT_EQ(file().size(), 26u * static_cast<std::size_t>(state.table.releveCount));
}

}  // namespace
}  // namespace kavro::testing
