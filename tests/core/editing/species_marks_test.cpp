#include <gtest/gtest.h>

#include "core/editing/species_marks.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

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
    rebuildSpeciesMarks(t);
    EXPECT_EQ(t.speciesMarks[1], ' ');
    EXPECT_EQ(t.speciesMarks[2], 'D');
    removeMarkPrefixes(t);
    EXPECT_EQ(t.speciesRecords[1].name, "(Abies) alba");
    EXPECT_EQ(t.speciesRecords[2].name, "Carex nigra");
    applyMarkPrefixes(t);
    EXPECT_EQ(t.speciesRecords[1].name, "(Abies) alba");
    EXPECT_EQ(t.speciesRecords[2].name, "(D) Carex nigra");
}

}  // namespace
}  // namespace kavro
