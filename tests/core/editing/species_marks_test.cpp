/*
 * Checks how a one-character mark moves between a species name, where it is a prefix such as "(S)
 * ", and the table's speciesMarks. rebuildSpeciesMarks has to run before removeMarkPrefixes,
 * because once the prefix is gone the names are restored from speciesMarks by applyMarkPrefixes.
 * Names that merely start with a parenthesis must come through unchanged.
 */
#include <gtest/gtest.h>

#include "core/editing/species_marks.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// A mark needs four characters: parenthesis, one non-blank character, parenthesis, blank. (S)Abies
// lacks the blank and (S ends too early; such names come back whole, with a null character as the
// mark.
TEST(SpeciesMarks, OnlyTheWrittenPrefixIsAMark) {
    const struct {
        const char* name;
        char mark;
        const char* rest;
    } cases[] = {
        {"(S) Abies alba", 'S', "Abies alba"},
        {"(r) Lolium", 'r', "Lolium"},
        {"(Abies) alba", '\0', "(Abies) alba"},
        {"(S)Abies", '\0', "(S)Abies"},
        {"( ) Abies", '\0', "( ) Abies"},
        {"(S", '\0', "(S"},
        {"Abies (S) alba", '\0', "Abies (S) alba"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markOfName(c.name), c.mark) << c.name;
        EXPECT_EQ(withoutMarkPrefix(c.name), c.rest) << c.name;
    }
}

TEST(SpeciesMarks, ANameInParenthesesSurvivesHidingAndShowingTheMarks) {
    Table t;
    fillTable(t, 2, 1, {}, {"(Abies) alba", "(D) Carex nigra"});
    t.speciesRecords[1].number = 58003;
    t.speciesRecords[2].number = 58004;
    rebuildSpeciesMarks(t);
    // A row without a mark holds a blank here, where markOfName gives a null character.
    EXPECT_EQ(t.speciesMarks[1], ' ');
    EXPECT_EQ(t.speciesMarks[2], 'D');
    removeMarkPrefixes(t);
    EXPECT_EQ(t.speciesRecords[1].name, "(Abies) alba");
    EXPECT_EQ(t.speciesRecords[2].name, "Carex nigra");
    applyMarkPrefixes(t);
    EXPECT_EQ(t.speciesRecords[1].name, "(Abies) alba");
    EXPECT_EQ(t.speciesRecords[2].name, "(D) Carex nigra");
}

TEST(SpeciesMarks, PrefixesGoOnlyOnProgramMadeSpeciesAndNeverTwice) {
    Table t;
    fillTable(t, 5, 1, {}, {"Poa", "(S) Carex", "#Group", "Festuca", "Abies"});
    // 58000 takes no prefix while 58001 does; the # row has a number between others that do and
    // still gets none.
    const std::int32_t numbers[] = {58001, 58002, 58003, 58000, 58005};
    for (std::size_t i = 0; i < 5; ++i) t.speciesRecords[i + 1].number = numbers[i];
    rebuildSpeciesMarks(t);
    t.speciesMarks[4] = 'D';  // numbered 58000: no prefix even with a mark
    t.speciesMarks[5] = 'r';
    applyMarkPrefixes(t);
    const char* shown[] = {"(S) Poa", "(S) Carex", "#Group", "Festuca", "(r) Abies"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(t.speciesRecords[i + 1].name, shown[i]);
    removeMarkPrefixes(t);
    const char* hidden[] = {"Poa", "Carex", "#Group", "Festuca", "Abies"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(t.speciesRecords[i + 1].name, hidden[i]);
}

}  // namespace
}  // namespace kavro
