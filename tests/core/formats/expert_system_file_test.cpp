/*
 * Checks the expert system file from both sides: the lines written for its sections, the index
 * that finds those sections again, and the reader that turns section 4 back into a table. The
 * UnitCounts made by threeUnitsTenSpecies pass through frequencyTableLines into the layout, index
 * and reader tests, so a change to these counts moves the expected numbers in all three.
 * frequencyTableLines leaves out the section's head and End line; the tests add the End line
 * before reading, and both when they build a whole file. Line numbers in the reader's errors count
 * from 1 within section 4, after its head.
 */
#include "core/formats/expert_system_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavro {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The layer digit stands at offset 60 in heads and members alike: 18 characters of name and 40
// blanks reach the dash at 58, and 5 of indent, 13 of name and 42 blanks reach 60. Section 1 keeps
// the "(S) " prefix, section 2 drops it. "(ab" is shorter than that prefix, so only the indent is
// left of it.
TEST(ExpertFileWriter, SectionsOneToThreeFromMergesAndGroups) {
    const std::string name58(58, 'A');
    const std::vector<SpeciesAggregation> merges = {
        {"Festuca rubra agg.", " 6 ", {{"Festuca rubra", " 6 "}, {"(S) Festuca nigrescens", " 6 "}}},
        {name58, " 3 ", {{"Aa", " 3 "}}},
    };
    const std::vector<SpeciesGroup> groups = {
        {"Meadow", {{"(S) Carex", 0}, {"Poa", 0}, {"(ab", 0}}},
        {"Empty", {}},
    };
    const ExpertSectionsText text = writeExpertSections(merges, groups);
    const std::vector<std::string> want = {
        "SECTION 1: Species aggregation",
        "Festuca rubra agg." + blanks(40) + "- 6",
        "     Festuca rubra" + blanks(42) + "6",
        "     (S) Festuca nigrescens" + blanks(33) + "6",
        "",
        name58 + "- 3",
        "     Aa" + blanks(53) + "3",
        "",
        "SECTION 1: End",
        "SECTION 2: Species groups",
        "### Meadow",
        "     Carex",
        "     Poa",
        "     ",
        "",
        "### Empty",
        "",
        "SECTION 2: End",
        "SECTION 3: Group definitions",
        "SECTION 3: End",
    };
    EXPECT_EQ(text.fileLines, want);
    EXPECT_EQ(text.fileLines[1].size(), 61u);
    EXPECT_EQ(text.listLines.back(), std::string(25, '-'));
    // The list is one line shorter than the 20 lines of the file and closes with a rule of dashes.
    EXPECT_EQ(text.listLines.size(), want.size() - 1);

    // Without merges or groups the head and End lines are still written, so the index can find
    // each of the three sections.
    const ExpertSectionsText none = writeExpertSections({}, {});
    EXPECT_EQ(none.fileLines, (std::vector<std::string>{"SECTION 1: Species aggregation", "SECTION 1: End",
                                                        "SECTION 2: Species groups", "SECTION 2: End",
                                                        "SECTION 3: Group definitions", "SECTION 3: End"}));
}

// The unit sizes add up to the 30 relevés. Counts are stored species by species, three to a
// species, so species s in unit u is at s * 3 + u. The first species has 0, 1 and 2, which gives
// the total of 3 expected below.
UnitCounts threeUnitsTenSpecies() {
    UnitCounts c;
    c.releveCount = 30;
    c.unitNames = {"MEA01", "WET02", "DRY03"};
    c.unitSizes = {10, 12, 8};
    for (int s = 0; s < 10; ++s) {
        c.speciesNames.push_back(s == 0 ? "(S) Carex nigra" : "Species " + std::to_string(s));
        for (int u = 0; u < 3; ++u) c.counts.push_back((s + u) % 5);
    }
    return c;
}

TEST(ExpertFileWriter, FrequencyTableLayout) {
    UnitCounts c = threeUnitsTenSpecies();
    const std::vector<std::string> lines = frequencyTableLines(c);
    // Three head lines, two for each of 3 units, one rule, five for each of 10 species (name,
    // total, three groups) and the closing line: 3 + 6 + 1 + 50 + 1 = 61.
    EXPECT_EQ(lines.size(), 61u);  // 62 with the section's End line
    EXPECT_EQ(lines[0], "Frequency table ---------------------");
    EXPECT_EQ(lines[1], "No. of rel.:   30");
    EXPECT_EQ(lines[2], "No. of groups  3");
    EXPECT_EQ(lines[3], "Group1 name:   MEA01");
    EXPECT_EQ(lines[4], "Count:         10");
    EXPECT_EQ(lines[9], std::string(37, '-'));
    EXPECT_EQ(lines[10], "(S) Carex nigra");
    EXPECT_EQ(lines[11], "Total:         3");
    EXPECT_EQ(lines[12], "Group1:        0");
    EXPECT_EQ(lines.back(), "Frequency table - END ---------------");
    // With ten units the label grows by a digit and the padding shrinks by one, so values still
    // start at offset 15. The names and sizes are filled up to ten, and counts must be sized anew
    // to species times units.
    c.unitNames.resize(10, "");
    c.unitSizes.resize(10, 0);
    c.counts.assign(10 * 10, 0);
    const std::vector<std::string> ten = frequencyTableLines(c);
    EXPECT_EQ(ten[2 * 9 + 3], "Group10 name:  ");
    EXPECT_EQ(ten[2 * 10 + 4 + 1 + 10], "Group10:       0");
}

std::string fileOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// A section's lines start after its head and include its End line. A section that is not there is
// left empty rather than reported as an error.
TEST(ExpertFileIndex, SectionsInOrderWithTheirEndLines) {
    std::vector<std::string> file = writeExpertSections({}, {{"G", {{"Poa", 0}}}}).fileLines;
    ExpertSections s = indexExpertSections(fileOf(file));
    EXPECT_EQ(s.lines[0], std::vector<std::string>{"SECTION 1: End"});
    EXPECT_EQ(s.lines[1], (std::vector<std::string>{"### G", "     Poa", "", "SECTION 2: End"}));
    EXPECT_EQ(s.lines[2], std::vector<std::string>{"SECTION 3: End"});
    EXPECT_TRUE(s.lines[3].empty());
    EXPECT_FALSE(s.frequencyTableReady);

    // Section 4 that ends the file is usable; one with only its head is not.
    std::vector<std::string> withTable = file;
    withTable.push_back("SECTION 4: Frequency table");
    for (const std::string& l : frequencyTableLines(threeUnitsTenSpecies())) withTable.push_back(l);
    withTable.push_back("SECTION 4: End");
    s = indexExpertSections(fileOf(withTable));
    EXPECT_EQ(s.lines[3].size(), 62u);
    EXPECT_TRUE(s.frequencyTableReady);
    s = indexExpertSections(fileOf(withTable) + "notes\n");
    EXPECT_TRUE(s.frequencyTableReady);
    s = indexExpertSections("SECTION 4\nFrequency\nNo. of rel.:   3\nNo. of groups  1\nSECTION 4: End\n");
    EXPECT_FALSE(s.frequencyTableReady);

    // Sections 2, 1, 3, 4: section 1 is found, the later ones are not.
    s = indexExpertSections("SECTION 2: x\nSECTION 2: End\nSECTION 1: x\na\nSECTION 1: End\nSECTION 3\nSECTION 3: End\n");
    EXPECT_EQ(s.lines[0], (std::vector<std::string>{"a", "SECTION 1: End"}));
    EXPECT_TRUE(s.lines[1].empty());
    EXPECT_TRUE(s.lines[2].empty());
    // A missing End line runs to the end of the file.
    s = indexExpertSections("SECTION 1\na\nb");
    EXPECT_EQ(s.lines[0], (std::vector<std::string>{"a", "b"}));
}

TEST(UnitFrequencyTableReader, RoundTripOfThreeUnitsAndTenSpecies) {
    std::vector<std::string> section4 = frequencyTableLines(threeUnitsTenSpecies());
    section4.push_back("SECTION 4: End");
    // Section 3 supplies longer unit names. They are matched by how the name begins, not by the
    // leading number: the line numbered 2 renames the third unit, DRY03. WET02 has no line here
    // and keeps its short name, and "<A>" is passed over.
    const std::vector<std::string> section3 = {"    1      MEA01 Mesic meadows", "<A>", "    2      DRY03x",
                                               "SECTION 3: End"};
    const ReadResult<UnitFrequencyTable> r = readUnitFrequencyTable(section4, section3);
    ASSERT_TRUE(r.ok()) << r.error->problem;
    const UnitFrequencyTable& t = *r.staged;
    EXPECT_EQ(t.referenceReleveCount, 30);
    EXPECT_EQ(t.unitCount(), 3u);
    EXPECT_EQ(t.speciesCount(), 10u);
    EXPECT_EQ(t.unitNames, (std::vector<std::string>{"MEA01 Mesic meadows", "WET02", "DRY03x"}));
    EXPECT_EQ(t.unitSizes, (std::vector<std::int32_t>{10, 12, 8}));
    EXPECT_EQ(t.speciesNames[0], "Carex nigra");
    EXPECT_EQ(t.speciesTotals[0], 3);
    // Frequencies lie species by species as in UnitCounts; the last species in the last unit is 11
    // % 5 = 1.
    EXPECT_EQ(t.frequencies[9 * 3 + 2], (9 + 2) % 5);
}

TEST(UnitFrequencyTableReader, MalformedSectionsNameTheirLine) {
    std::vector<std::string> good = frequencyTableLines(threeUnitsTenSpecies());
    good.push_back("SECTION 4: End");
    struct Case {
        std::string name;
        std::function<void(std::vector<std::string>&)> change;
        std::int64_t line;
    };
    const std::vector<Case> cases = {
        {"a line more", [](auto& l) { l.insert(l.begin() + 20, "extra"); }, 63},
        {"a line less", [](auto& l) { l.erase(l.begin() + 20); }, 61},
        {"huge U", [](auto& l) { l[2] = "No. of groups  999999999"; }, 3},
        {"U not a number", [](auto& l) { l[2] = "No. of groups  many"; }, 3},
        {"U of 0", [](auto& l) { l[2] = "No. of groups  0"; }, 3},
        {"short size line", [](auto& l) { l[4] = "Count:"; }, 5},
        {"total not a number", [](auto& l) { l[11] = "Total:         x"; }, 12},
        {"negative frequency", [](auto& l) { l[12] = "Group1:        -4"; }, 13},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = good;
        c.change(lines);
        const ReadResult<UnitFrequencyTable> r = readUnitFrequencyTable(lines, {});
        ASSERT_FALSE(r.ok()) << c.name;
        ASSERT_TRUE(r.error) << c.name;
        EXPECT_EQ(r.error->line, c.line) << c.name;
        EXPECT_NE(r.error->problem.find("line " + std::to_string(c.line) + " of section 4"), std::string::npos)
            << r.error->problem;
    }
    // No relevés: an empty table, no error.
    std::vector<std::string> none = good;
    // The unit and species lines stay in place, yet a relevé count of 0 yields a table without
    // units.
    none[1] = "No. of rel.:   0";
    const auto r = readUnitFrequencyTable(none, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.staged->unitCount(), 0u);
}

}  // namespace
}  // namespace kavro
