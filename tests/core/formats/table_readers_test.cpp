// The table readers on their own: bytes and limits in, a staged table or an
// error saying what and where out, without any program state.

#include <gtest/gtest.h>

#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"

namespace kavro::testing {
namespace {

// Feeds byte strings to the native and old text readers and checks the three ways a read can end:
// a staged table, an error, or a breach of the limits. Native input is the worked example run
// through the writer, then damaged either in the Table before writing or in the bytes afterwards.
// Old text input is a fixture file with some bytes replaced. The worked example has two relevés,
// two species and three cells, so small indexes and offsets are enough to reach any part of it.
const TableLimits kLimits{kDefaultMaxReleves, kDefaultMaxSpecies};

std::string written(const Table& t) {
    ByteWriter out;
    writeNativeTable(t, {}, out);
    return out.buffer();
}

Table workedExample() {
    Table t;
    buildWorkedExample(t);
    return t;
}

TEST(NativeTableReader, ReadsAStagedTableWithinTheLimits) {
    const std::string bytes = written(workedExample());
    const auto read = readNativeTable(bytes, kLimits);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.staged->version, "ve64");
    EXPECT_EQ(read.staged->table.releveCount, 2);
    EXPECT_EQ(read.staged->table.maxReleves, kDefaultMaxReleves);
    EXPECT_FALSE(read.error);

    // Both limits lie below the example's 2 relevés and 2 species. A breach is not an error:
    // read.error stays empty while ok() is false, and both flags are set, so the first limit
    // broken does not hide the second.
    const auto tight = readNativeTable(bytes, TableLimits{1, 1});
    EXPECT_FALSE(tight.ok());
    EXPECT_FALSE(tight.error);
    EXPECT_TRUE(tight.breach.releves);
    EXPECT_TRUE(tight.breach.species);
}

TEST(NativeTableReader, RefusesRelevéAndSpeciesStringsThatDisagree) {
    struct Case {
        const char* what;
        void (*spoil)(Table&);
        const char* problem;
    };
    // The file stores the occurrences twice, by relevé and by species, and each row spoils one of
    // the two copies. A cell is four bytes with the cover code last, so [1][3] is the cover of
    // relevé 1's first cell: it becomes 50 there while the string of species 1 still says 5.
    const Case cases[] = {
        {"a cover changed in the relevé copy", [](Table& t) { t.releveOccurrences[1][3] = static_cast<char>(coverCode(50)); },
         "its occurrences of relev\xE9 1 and species 1 (Abies alba) disagree: their covers differ"},
        {"a relevé listing a species twice",
         [](Table& t) { t.releveOccurrences[2] += cell(1, coverCode(20)); },
         "its occurrences of relev\xE9 2 and species 1 (Abies alba) disagree: the relev\xE9 lists the species twice"},
        {"a cell missing from the species copy", [](Table& t) { t.speciesOccurrences[2].clear(); },
         "its occurrences of relev\xE9 2 and species 2 (Carex nigra) disagree: the relev\xE9 lists the species, "
         "which does not list the relev\xE9"},
        {"a cell only in the species copy", [](Table& t) { t.speciesOccurrences[2] += cell(1, coverCode(3)); },
         "its occurrences of relev\xE9 1 and species 2 (Carex nigra) disagree: the species lists the relev\xE9, "
         "which does not list the species (or the species lists it twice)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t = workedExample();
        c.spoil(t);
        // The writer puts both copies out as they stand, without comparing them, so the
        // disagreement reaches the reader.
        const auto read = readNativeTable(written(t), kLimits);
        ASSERT_TRUE(read.error);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error->kind, ReadError::Kind::Malformed);
        EXPECT_EQ(read.error->problem, c.problem);
        EXPECT_GT(read.error->offset, 0);
    }
}

TEST(NativeTableReader, ColourIndexesOutsideThePaletteReadAsZero) {
    Table t = workedExample();
    // Indexes 17 and -1 are reset and counted, which gives the 2 below, while 7 is kept. The
    // colour value beside a reset index survives.
    t.releveColours[2] = {0x123456, 17};
    t.speciesColours[1] = {0x654321, -1};
    t.speciesColours[2] = {0x111111, 7};
    const auto read = readNativeTable(written(t), kLimits);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.staged->colourIndexesReset, 2);
    EXPECT_EQ(read.staged->table.releveColours[2], (ColourEntry{0x123456, 0}));
    EXPECT_EQ(read.staged->table.speciesColours[1], (ColourEntry{0x654321, 0}));
    EXPECT_EQ(read.staged->table.speciesColours[2], (ColourEntry{0x111111, 7}));
}

TEST(NativeTableReader, CountsNearTheLargestWholeNumberAreRefusedAsCounts) {
    // A relevé count of 2147483647 exceeds every limit and is reported as it is.
    std::string bytes = written(workedExample());
    // The bytes of 2147483647, low byte first. The version and the first section tag take bytes 0
    // to 7, so the relevé count and its repeat stand at 8 and 12. Both are replaced, because two
    // counts that differ are refused as malformed.
    const char most[4] = {'\xFF', '\xFF', '\xFF', '\x7F'};
    bytes.replace(8, 4, most, 4);
    bytes.replace(12, 4, most, 4);
    const auto read = readNativeTable(bytes, kLimits);
    EXPECT_TRUE(read.breach.releves);
    EXPECT_EQ(read.breach.releveCount, 2147483647);
}

struct CountingProgress : WorkProgress {
    std::int64_t total = 0;
    std::int64_t steps = 0;
    // The first step is number 1, so -1 matches none and the work runs to its end.
    std::int64_t cancelAt = -1;
    void begin(std::int64_t n) override { total = n; }
    bool step() override { return ++steps != cancelAt; }
};

TEST(NativeTableReader, ReportsProgressAndCanBeCancelled) {
    const std::string bytes = written(workedExample());
    CountingProgress progress;
    ASSERT_TRUE(readNativeTable(bytes, kLimits, &progress).ok());
    EXPECT_EQ(progress.total, 3 * 2 + 5 * 2);
    // The total announced to begin() must equal the steps really taken, or a progress bar would
    // stop short or run over.
    EXPECT_EQ(progress.steps, progress.total);

    CountingProgress cancelling;
    // The third step returns false, and the reader turns that into an error of its own kind
    // instead of a partly filled table.
    cancelling.cancelAt = 3;
    const auto read = readNativeTable(bytes, kLimits, &cancelling);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->kind, ReadError::Kind::Cancelled);
}

TEST(OldTextTableReader, RefusesCoversThatDisagreeAndNamesTheCell) {
    std::string bytes = readBytes(tableFixture("old_text_example.zmb"));
    const std::string from = "\xAD\r\n0\r\n";
    // Raises one cover byte by one in one copy of the cell. If the fixture lacked the pattern,
    // find would give npos and replace would throw, so the test cannot pass on unchanged bytes.
    bytes.replace(bytes.find(from), from.size(), "\xAE\r\n0\r\n");
    const auto read = readOldTextTable(bytes, kLimits);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->problem,
              "its occurrences of relev\xE9 1 and species 2 ((D) Species B) disagree: their covers differ");
    // This error has no place to give: the problem text itself names the cell.
    EXPECT_EQ(read.error->where(), "");
}

TEST(OldTextTableReader, GroupsOfAFileBeyondTheLimitsAreRefused) {
    std::string bytes = readBytes(tableFixture("old_text_example.zmb"));
    const std::string from = "- Pocet druhu -\r\n2\r\n2";
    // The second count grows from 2 to 2000000000 with no data behind it, so the refusal has to
    // come from the count itself.
    bytes.replace(bytes.find(from), from.size(), "- Pocet druhu -\r\n2\r\n2000000000");
    const auto read = readOldTextGroups(bytes, kLimits);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.breach.species);
    EXPECT_EQ(read.breach.speciesCount, 2000000000);

    // The unchanged fixture reads well under the same limits, which shows that the count alone
    // caused the refusal.
    const auto good = readOldTextGroups(readBytes(tableFixture("old_text_example.zmb")), kLimits);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.staged->size(), 1u);
}

}  // namespace
}  // namespace kavro::testing
