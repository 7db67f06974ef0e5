// Open reads a native table file twice: a check pass that keeps no table,
// then the build. The check must refuse what the full reader refuses, and a
// file read in pieces must give the table a read from memory gives.

#include <algorithm>

#include "core/formats/native_table.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/consistency.h"

namespace kavro::testing {
namespace {

const TableLimits kLimits{kDefaultMaxReleves, kDefaultMaxSpecies};

std::string written(const Table& t, const std::vector<std::string>& log = {}) {
    ByteWriter out;
    writeNativeTable(t, log, out);
    return out.buffer();
}

Table workedExample() {
    Table t;
    buildWorkedExample(t);
    return t;
}

// A source that hands out at most `piece` bytes a call, and ends after `stop` bytes.
ByteSource pieces(const std::string& bytes, std::size_t piece, std::size_t stop = std::string::npos) {
    auto at = std::make_shared<std::size_t>(0);
    return [&bytes, piece, stop, at](char* out, std::size_t n) {
        const std::size_t end = std::min(bytes.size(), stop);
        const std::size_t take = std::min({n, piece, end - std::min(*at, end)});
        std::copy_n(bytes.data() + *at, take, out);
        *at += take;
        return take;
    };
}

TEST(CheckPass, AgreesOnAGoodFileAndKeepsTheLog) {
    const std::string bytes = written(workedExample(), {"first step"});
    ByteReader in(bytes);
    const auto checked = checkNativeTable(in, kLimits);
    ASSERT_TRUE(checked.ok());
    EXPECT_TRUE(checked.staged->occurrencesAgree);
    EXPECT_EQ(checked.staged->version, "ve64");
    EXPECT_EQ(checked.staged->logLines, (std::vector<std::string>{"first step"}));

    ByteReader tight(bytes);
    EXPECT_TRUE(checkNativeTable(tight, TableLimits{1, 1}).breach.releves);
}

TEST(CheckPass, CopiesThatDisagreeAreFoundEvenWhenTheCountsMatch) {
    struct Case {
        const char* what;
        void (*spoil)(Table&);
    };
    const Case cases[] = {
        {"a cover changed in the relevé copy", [](Table& t) { t.releveOccurrences[1][3] = static_cast<char>(coverCode(50)); }},
        {"a relevé listing a species twice", [](Table& t) { t.releveOccurrences[2] += cell(1, coverCode(20)); }},
        {"a cell missing from the species copy", [](Table& t) { t.speciesOccurrences[2].clear(); }},
        {"a species listing a relevé twice", [](Table& t) { t.speciesOccurrences[2] += t.speciesOccurrences[2]; }},
        // Species 1 is in relevés 1 (5 %) and 2 (20 %): the species copy swaps the covers.
        {"covers swapped between two cells of one species",
         [](Table& t) { std::swap(t.speciesOccurrences[1][3], t.speciesOccurrences[1][7]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t = workedExample();
        c.spoil(t);
        const std::string bytes = written(t);
        ByteReader in(bytes);
        const auto checked = checkNativeTable(in, kLimits);
        ASSERT_TRUE(checked.ok());
        EXPECT_FALSE(checked.staged->occurrencesAgree);
    }
}

TEST(CheckPass, AFileReadInPiecesGivesTheSameTable) {
    Table t = workedExample();
    t.speciesGroups = {{"Group", {{"Abies alba", 1}}}};
    const std::string bytes = written(t, {"step"});
    const auto whole = readNativeTable(bytes, kLimits);
    ASSERT_TRUE(whole.ok());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(piece);
        ByteReader in(pieces(bytes, piece), bytes.size(), 5);
        const auto read = readNativeTable(in, kLimits, nullptr, true);
        ASSERT_TRUE(read.ok());
        const Table& a = whole.staged->table;
        const Table& b = read.staged->table;
        EXPECT_EQ(b.releveOccurrences, a.releveOccurrences);
        EXPECT_EQ(b.speciesOccurrences, a.speciesOccurrences);
        EXPECT_EQ(b.speciesRecords, a.speciesRecords);
        EXPECT_EQ(b.releveNumbers, a.releveNumbers);
        EXPECT_EQ(b.speciesGroups, a.speciesGroups);
        EXPECT_EQ(read.staged->logLines, whole.staged->logLines);
        EXPECT_TRUE(assertTableConsistent(b));
    }
}

TEST(CheckPass, AFileThatEndsEarlierThanItsSizeIsRefused) {
    const std::string bytes = written(workedExample());
    ByteReader in(pieces(bytes, 64, bytes.size() - 10), bytes.size(), 16);
    const auto checked = checkNativeTable(in, kLimits);
    ASSERT_TRUE(checked.error);
    EXPECT_EQ(checked.error->kind, ReadError::Kind::Malformed);
    EXPECT_EQ(checked.error->problem.rfind("it ends inside", 0), 0u) << checked.error->problem;
}

using OpenCheck = TableFileTest;

TEST_F(OpenCheck, OpenNamesTheCellOfCopiesThatDisagreeAndKeepsTheTable) {
    buildWorkedExample(state.table);
    ASSERT_TRUE(saveTableFile(state, ui, at("good.zmb")));
    Table spoiled = workedExample();
    std::swap(spoiled.speciesOccurrences[1][3], spoiled.speciesOccurrences[1][7]);
    writeBytes(at("bad.zmb"), written(spoiled));
    takeMessages();

    EXPECT_EQ(openTableFile(state, ui, at("bad.zmb")).status, LoadStatus::Failed);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("relev\xE9 1 and species 1 (Abies alba) disagree"), std::string::npos) << shown[0].text;
    EXPECT_EQ(state.currentTableFile, at("good.zmb"));
    EXPECT_EQ(state.table.releveOccurrences[1], workedExample().releveOccurrences[1]);
    EXPECT_TRUE(assertTableConsistent(state.table));
}

}  // namespace
}  // namespace kavro::testing
