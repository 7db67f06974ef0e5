/*
 * Checks the reading of a Turboveg XML export into a table, the header fields it offers, the
 * refusal of bad files, and the header files written from a choice of fields. The XML tests start
 * from one fixture with two plots; where a test needs another file, it edits the bytes, mostly
 * through replaced, so that only the departure from the good file is spelled out. A refusal comes
 * back as a problem in the result, so the tests look at that before they use the imported data.
 * The chooser tests need no XML: they build the list of available fields by hand and check the
 * chosen indices and the exact bytes written.
 */
#include "core/import/turboveg_cornell/turboveg_xml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/import/turboveg_cornell/xml_header_chooser.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"

namespace kavro {
namespace {

// Binary mode matters because the tests compare single Windows-1250 bytes. A file that can't be
// opened gives an empty string here and shows up only as a failure in the calling test.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/import/turboveg/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the first occurrence changes, so from has to be long enough to single out its place. If it
// isn't found, the test is marked as failed and the text goes back unchanged; EXPECT is used
// because ASSERT can't stand in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The name "plots.xml" opens no file; it is the name a problem is expected to report.
TurbovegXmlRead readBytes(const std::string& bytes, TurbovegXmlLimits limits = {}) {
    return readTurbovegXml(bytes, "plots.xml", limits);
}

// (row, cover code) of each cell of a relevé string.
std::vector<std::pair<int, int>> cellsOf(const std::string& s) {
    std::vector<std::pair<int, int>> cells;
    // A cell takes four bytes, so a rest of fewer than four at the end is left out.
    for (std::size_t p = 0; p + 4 <= s.size(); p += 4) cells.emplace_back(packedCellAt(s, p).number, packedCellAt(s, p).cover);
    return cells;
}

TEST(TurbovegXml, BuildsTheTableOfTwoPlots) {
    const TurbovegXmlRead read = readBytes(fixture("turboveg_two_plots.xml"));
    // The message after << is evaluated only when the assertion fails, so the problem is not
    // dereferenced when there is none.
    ASSERT_FALSE(read.problem) << read.problem->what;
    const Table& t = read.import.table;
    EXPECT_EQ(checkTableConsistency(t), "");
    ASSERT_EQ(t.releveCount, 2);
    EXPECT_EQ(t.fileReleveCount, 2);
    // Relevés and species rows are counted from 1 in the table, so index 1 is the first plot.
    EXPECT_EQ(t.releveNumbers[1], (ReleveNumber{1, 101}));
    EXPECT_EQ(t.releveNumbers[2], (ReleveNumber{2, 102}));

    // Rows in the order entries first need them; the synonym 7 lands in the row of 1.
    ASSERT_EQ(t.speciesRowCount, 4);
    EXPECT_EQ(t.shownSpeciesCount, 4);
    EXPECT_EQ(t.speciesRecords[1], (SpeciesRecord{1, "Carex davalliana Sm.", 1}));
    EXPECT_EQ(t.speciesLayers[1], 6);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the e
    // and c of "echy" would become part of it.
    EXPECT_EQ(t.speciesNativeNames[1], "\xC8" "echy");  // Windows-1250 kept as bytes
    // The same species in another layer has a row of its own: number 1 stands in row 1 with layer
    // 6 and in row 2 with layer 1.
    EXPECT_EQ(t.speciesRecords[2], (SpeciesRecord{1, "Carex davalliana Sm.", 2}));
    EXPECT_EQ(t.speciesLayers[2], 1);
    // The microsite suffix for numbers above 100000 (field name compared in upper case).
    EXPECT_EQ(t.speciesRecords[3], (SpeciesRecord{200001, "Bryum sp. stone", 3}));
    EXPECT_EQ(t.speciesRecords[4], (SpeciesRecord{3, "Ranunculus aconitifolius", 4}));
    EXPECT_EQ(t.speciesLayers[4], 0);

    // Plot 1 in scale "02": 3 -> 38 %, 2a -> 8 %, r -> 1 %; "+" of the synonym merged (38 % is higher).
    EXPECT_EQ(cellsOf(t.releveOccurrences[1]), (std::vector<std::pair<int, int>>{{1, 198}, {2, 168}, {3, 161}}));
    // Plot 2 in scale "01": "1" -> 0.4 % still gives the smallest code; "2" -> 50 %; 7.5 merged below 50.
    EXPECT_EQ(cellsOf(t.releveOccurrences[2]), (std::vector<std::pair<int, int>>{{1, 161}, {4, 210}}));
    // Row 1 occurs in both plots. The merged synonym entry in plot 1 must not count a second time.
    EXPECT_EQ(t.speciesFrequencies[1], 2);
    EXPECT_EQ(t.releveSpeciesCounts[1], 3);

    // An entry whose number can't be resolved gets no row, but it is counted and its number
    // reported.
    EXPECT_EQ(read.import.unknownEntries, 1);
    EXPECT_EQ(read.import.unknownNumbers, std::vector<std::int32_t>{999});
    // The two merged entries are the "+" of the synonym in plot 1 and the 7.5 in plot 2; in both
    // the higher cover stays.
    EXPECT_EQ(read.import.mergedEntries, 2);
}

TEST(TurbovegXml, OffersTheTemplateRunThenTheAdditionalFields) {
    const TurbovegXmlRead read = readBytes(fixture("turboveg_two_plots.xml"));
    ASSERT_FALSE(read.problem);
    const auto& offered = read.import.offered;
    // Only the first run of kind-2 definitions ("Author" after the kind-3 one is not offered).
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_EQ(offered[0].name, "Relev\xE9 number");
    EXPECT_EQ(offered[0].key, "releve_nr");
    EXPECT_EQ(offered[0].width, 6);
    EXPECT_EQ(offered[2].name, "Altitude");
    // Additional fields once each, with the length where the name first occurs.
    EXPECT_EQ(offered[3].name, "REMARK");
    EXPECT_EQ(offered[4].name, "AREA");
    EXPECT_EQ(offered[4].width, 4);
    // This additional field differs from the template's "Altitude" only in letter case and is
    // still offered.
    EXPECT_EQ(offered[5].name, "altitude");
    // Index 0 is the relevé number field, the only one chosen from the start.
    EXPECT_EQ(read.import.preselected, std::vector<int>{0});
}

TEST(TurbovegXml, CoverCodesClampIntoTheValidRange) {
    struct Case {
        double percent;
        int code;
    };
    for (const Case c : {Case{0.4, 161}, Case{0.5, 161}, Case{-3, 161}, Case{1.5, 162}, Case{2.5, 162},
                         Case{94.6, 255}, Case{100, 255}, Case{5, 165}})
        EXPECT_EQ(xmlCoverCode(c.percent), c.code) << c.percent;
}

TEST(TurbovegXml, ReadsUtf8FilesIntoWindows1250) {
    std::string bytes = fixture("turboveg_two_plots.xml");
    // The declaration and the bytes have to change together: Č is C4 8C in UTF-8 and the single
    // byte C8 in Windows-1250, which is what the table must hold again.
    bytes = replaced(bytes, "encoding=\"windows-1250\"", "encoding=\"UTF-8\"");
    bytes = replaced(bytes, "\xC8" "echy", "\xC4\x8C" "echy");
    const TurbovegXmlRead read = readBytes(bytes);
    ASSERT_FALSE(read.problem);
    EXPECT_EQ(read.import.table.speciesNativeNames[1], "\xC8" "echy");
}

// One edit of the good fixture that must make the reader refuse it: from is replaced by to, and
// the message must contain expected.
struct Refusal {
    const char* label;
    std::string from;
    std::string to;
    std::string expected;  // part of the message
    std::int64_t line;
};

TEST(TurbovegXml, MalformedFilesAreRefusedWithTheirLine) {
    const std::string good = fixture("turboveg_two_plots.xml");
    const std::vector<Refusal> cases = {
        // A species record without its author attribute would move the valid number forward.
        {"missing attribute", "name=\"Carex dioica auct.\" author=\"\"", "name=\"Carex dioica auct.\"",
         "species record has 8 attributes where 9 are needed", 0},
        {"layer out of range", "nr=\"3\" cover=\"2\" layer=\"0\"", "nr=\"3\" cover=\"2\" layer=\"12\"",
         "layer 12", 0},
        {"negative relevé number far out", "releve_nr=\"102\"", "releve_nr=\"99999999999\"", "out of range", 0},
        {"not well formed", "</Plot>\n  </Plots>", "</Plots>", "XML file is not correct.", 0},
        {"field length", "name=\"AREA\" type=\"C\" length=\"4\"", "name=\"AREA\" type=\"C\" length=\"4000\"",
         "length 4000", 0},
    };
    for (const Refusal& c : cases) {
        const TurbovegXmlRead read = readBytes(replaced(good, c.from, c.to));
        // ASSERT, because the lines below dereference the problem; a case that is wrongly accepted
        // therefore ends the test and the later cases don't run.
        ASSERT_TRUE(read.problem) << c.label;
        EXPECT_NE(read.problem->what.find(c.expected), std::string::npos) << c.label << ": " << read.problem->what;
        EXPECT_EQ(read.problem->file, "plots.xml");
        // The edited places lie below the first line, so a line of 0 or 1 would mean the position
        // was lost.
        EXPECT_GT(read.problem->line, 1) << c.label;
        // A refused file must not leave a half-built table behind, even when the fault comes after
        // plots that could be read.
        EXPECT_EQ(read.import.table.releveCount, 0) << c.label;
    }
}

TEST(TurbovegXml, TheLineOfAMissingAttributeIsTheRecordsLine) {
    const std::string good = fixture("turboveg_two_plots.xml");
    const std::string bad = replaced(good, "name=\"Carex dioica auct.\" author=\"\"", "name=\"Carex dioica auct.\"");
    const TurbovegXmlRead read = readBytes(bad);
    ASSERT_TRUE(read.problem);
    const auto at = bad.find("Carex dioica");
    const auto expectedLine = 1 + std::count(bad.begin(), bad.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    EXPECT_EQ(read.problem->line, expectedLine);
}

TEST(TurbovegXml, LimitsAreCheckedBeforeAnythingIsRead) {
    const std::string good = fixture("turboveg_two_plots.xml");
    // The fixture's two plots are one over the first limit, while its four species rows stay far
    // below 5000.
    TurbovegXmlRead read = readBytes(good, TurbovegXmlLimits{1, 5000});
    ASSERT_TRUE(read.problem);
    EXPECT_TRUE(read.problem->limits);
    EXPECT_NE(read.problem->what.find("exceeds the limit (1)"), std::string::npos);

    // Now the plots have room and the four species rows are one over the limit of 3.
    read = readBytes(good, TurbovegXmlLimits{30000, 3});
    ASSERT_TRUE(read.problem);
    EXPECT_NE(read.problem->what.find("species rows exceeds the limit (3)"), std::string::npos);
}

TEST(TurbovegXml, TooManyCoverScalesAreRefused) {
    std::string scales;
    // The 20 records go in front of the fixture's own two scales, which gives the 22 in the
    // expected message.
    for (int i = 0; i < 20; ++i) scales += "<coverscale_record><code>x" + std::to_string(i) + "</code><d/></coverscale_record>";
    const TurbovegXmlRead read =
        readBytes(replaced(fixture("turboveg_two_plots.xml"), "<Coverscale_list>", "<Coverscale_list>" + scales));
    ASSERT_TRUE(read.problem);
    EXPECT_NE(read.problem->what.find("22 cover scales"), std::string::npos) << read.problem->what;
}

TEST(TurbovegXml, ExternalEntitiesAndDoctypesAreNeverLoaded) {
    // The path names a fixture file, so that an entity that did get loaded would bring in text to
    // be found.
    const std::string secretPath = std::string(KAVRO_FIXTURES) + "/import/turboveg/checklist_comma2.txt";
    std::string bytes = fixture("turboveg_two_plots.xml");
    // A document type declaration must stand before the root element, so it is inserted in front
    // of the opening tag.
    bytes = replaced(bytes, "<Turboveg_export>",
                     "<!DOCTYPE Turboveg_export [<!ENTITY leak SYSTEM \"file://" + secretPath + "\">]>\n<Turboveg_export>");
    // XML forbids a reference to an external entity in an attribute value, so a parser may refuse
    // the file outright; the test accepts that as well as a read without the content.
    bytes = replaced(bytes, "nativename=\"Bel\xE1\"", "nativename=\"&leak;\"");
    const TurbovegXmlRead read = readBytes(bytes);
    if (!read.problem) {
        // Read or refused, nothing of the other file may come in.
        for (const auto& name : read.import.table.speciesNativeNames) EXPECT_EQ(name.find("Carexda"), std::string::npos);
    }
}

TEST(TurbovegXml, SynonymLoopsEnd) {
    std::string bytes = fixture("turboveg_two_plots.xml");
    // 3 is a synonym of 7, 7 of 1 is changed to a synonym of 3: a loop.
    bytes = replaced(bytes, "valid_nr=\"3\" valid_name=\"\" group=\"\" synonym=\"no\"",
                     "valid_nr=\"7\" valid_name=\"\" group=\"\" synonym=\"yes\"");
    bytes = replaced(bytes, "valid_nr=\"1\" valid_name=\"\" group=\"\" synonym=\"yes\"",
                     "valid_nr=\"3\" valid_name=\"\" group=\"\" synonym=\"yes\"");
    // Following 3 to 7 and back to 3 without a stop would hang here, so returning at all is the
    // main result. Which row the entries land in is left open; the table only has to be
    // consistent.
    const TurbovegXmlRead read = readBytes(bytes);
    ASSERT_FALSE(read.problem);
    EXPECT_EQ(checkTableConsistency(read.import.table), "");
}

TEST(TurbovegXml, HeaderValuesComeFromTheRecordOrTheAdditionalFields) {
    // Each plot gives one text per requested key, in the order of the keys. Unlike the relevés of
    // the table, the plots are counted from 0.
    const XmlHeaderValues values =
        readXmlHeaderValues(fixture("turboveg_two_plots.xml"), "plots.xml", {"releve_nr", "altitude", "REMARK", "AREA"});
    ASSERT_FALSE(values.problem);
    ASSERT_EQ(values.plots.size(), 2u);
    EXPECT_EQ(values.plots[0], (std::vector<std::string>{"101", "850", "wet", "16"}));
    // An empty attribute falls back to the additional field named by the key.
    EXPECT_EQ(values.plots[1], (std::vector<std::string>{"102", "910", "", "25"}));
}

TEST(XmlHeaderChooser, ListOperationsKeepTheReleveNumberField) {
    XmlHeaderChoice choice;
    choice.available = {{"Relev\xE9 number", 6, "releve_nr"}, {"Date", 8, "date"}, {"DATE", 8, "x"}, {"Area", 4, "AREA"}};
    // The chosen list holds indices into available; index 0 is the relevé number field, which no
    // operation may take out.
    choice.chosen = {0};
    const int dateAndUpper[] = {1, 2};
    choice.add(dateAndUpper);  // "DATE" equals "Date" without regard to case
    EXPECT_EQ(choice.chosen, (std::vector<int>{0, 1}));
    // The widths of the chosen fields add up: 6 for the relevé number and 8 for the date.
    EXPECT_EQ(choice.total(), 14);
    choice.addAll();
    // Adding all takes "DATE" too, although add passed it over as equal to "Date".
    EXPECT_EQ(choice.chosen.size(), 4u);
    const int firstThree[] = {0, 1, 3};
    // The request names 0 as well, but only 1 and 3 go, which leaves 0 and 2.
    choice.remove(firstThree);
    EXPECT_EQ(choice.chosen, (std::vector<int>{0, 2}));
    choice.removeAll();
    EXPECT_EQ(choice.chosen, std::vector<int>{0});
}

TEST(XmlHeaderChooser, WritesTheStructureAndFixedRecords) {
    XmlHeaderChoice choice;
    choice.available = {{"Relev\xE9 number", 6, "releve_nr"}, {"Note", 4, "note"}};
    choice.chosen = {0, 1};
    // Two plots are given for three relevés, so the third record has nothing to take its values
    // from.
    const XmlHeaderFiles files = buildXmlHeaderFiles(choice, {{"101", "ab"}, {"102", "abcde"}}, 3);
    // Each start is the previous start plus the previous width: the table number takes 6
    // characters from column 1, the relevé number 6 from column 7, and the note starts at 13.
    EXPECT_EQ(files.structure, "   1  Table number\r\n   7  Relev\xE9 number\r\n  13  Note\r\n");
    // A value longer than its field leaves it blank; a relevé without a plot is blank.
    EXPECT_EQ(files.data, "     1101   ab  \r\n     2102       \r\n     3          \r\n");
}

}  // namespace
}  // namespace kavro
