/*
 * Checks four uses of a computed synoptic model: saving it as an image text and reading that back,
 * comparing it with a saved image, choosing the pair of groups to merge, and testing a column.
 * Most tests take a fixture table through whole() to a model; the comparison tests then pass such
 * a model through the image writer and reader with imageOf() and hand both to compared(). Grouping
 * is worked out anew in each whole() call, so separators and selectors must be changed before the
 * call that should see them. Models count species and groups from 1, while the vectors of an image
 * count from 0 and hold their values species by species.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/table.h"
#include "core/synoptic/column_test.h"
#include "core/synoptic/comparison.h"
#include "core/synoptic/image_file.h"
#include "core/synoptic/merge.h"
#include "core/synoptic/synoptic_fixture.h"
#include "core/util/files.h"

namespace kavro {
namespace {

using test::SynopticFixture;

SynopticModel whole(SynopticFixture& f, std::int32_t type) {
    const SynopticSetup s = f.setUp();
    return computeSynoptic(f.state.table, s, f.options(type), 1, f.state.table.shownSpeciesCount, s.G);
}

// A file that cannot be read yields a text no image equals, so the test fails with a readable
// reason instead of comparing against an empty string.
std::string golden(const std::string& name) {
    return readWholeFile(std::string(KAVRO_FIXTURES) + "/synoptic/" + name).value_or("missing golden file");
}

TEST(SynopticImage, MatchesTheGoldenFiles) {
    SynopticFixture f;
    f.state.table.speciesLayers[2] = 3;
    EXPECT_EQ(synopticImageText(f.state.table, whole(f, kPercentageConstancy)), golden("image_percentage.txt"));
    EXPECT_EQ(synopticImageText(f.state.table, whole(f, kFidelityTable)), golden("image_fidelity.txt"));
    // The categorical image differs only in its table type.
    std::string categorical = synopticImageText(f.state.table, whole(f, kCategoricalConstancy));
    // 13 is the length of "Table type: 2". If that text were absent, find would give npos and
    // replace would throw, so a changed head cannot slip through.
    categorical.replace(categorical.find("Table type: 2"), 13, "Table type: 1");
    EXPECT_EQ(categorical, golden("image_percentage.txt"));
}

TEST(SynopticImage, ReadsWhatItWritesWithAnyLineEnd) {
    SynopticFixture f;
    const std::string text = synopticImageText(f.state.table, whole(f, kPercentageConstancy));
    std::string lf = text;
    // The writer ends lines with CR LF; dropping each CR leaves the LF form, and both must read to
    // the same image.
    std::erase(lf, '\r');
    for (const std::string& bytes : {text, lf}) {
        const auto read = readSynopticImage(bytes);
        ASSERT_TRUE(std::holds_alternative<SynopticImage>(read));
        const SynopticImage& image = std::get<SynopticImage>(read);
        EXPECT_EQ(image.type, 1);
        EXPECT_EQ(image.speciesCount, 6);
        EXPECT_EQ(image.groupCount, 4);
        // The bytes above ASCII must come back unchanged, with no conversion to another encoding.
        EXPECT_EQ(image.names[1], "Ranunculus aconitifolius B\xECl\xE1");
        // Values lie row by row, so 1 * 4 + 1 is the second species in the second of four groups.
        // The number is a fraction, 0.6 for 60 %.
        EXPECT_DOUBLE_EQ(image.values[1 * 4 + 1], 0.6);
    }
}

TEST(SynopticImage, CountsAreBoundedByTheFileLength) {
    // In order: counts far beyond what the few bytes could hold, two groups with a value for only
    // one, a negative species count, and a value that is no number. The first must end in an
    // error, not in an attempt to reserve room for the claimed counts.
    const char* bad[] = {
        "Synoptic table image\r\nTable type: 1\r\nNo. of species: 2000000000\r\nNo. of groups: 2000000000\r\n",
        "Synoptic table image\r\nTable type: 1\r\nNo. of species: 1\r\nNo. of groups: 2\r\nA\r\n 0 \r\n .5 \r\n",
        "Synoptic table image\r\nTable type: 1\r\nNo. of species: -1\r\nNo. of groups: 2\r\n",
        "Synoptic table image\r\nTable type: 1\r\nNo. of species: 1\r\nNo. of groups: 1\r\nA\r\n 0 \r\n x \r\n",
    };
    for (const char* bytes : bad) EXPECT_TRUE(std::holds_alternative<ImageReadError>(readSynopticImage(bytes))) << bytes;
}

// A table holds at most one group per relevé.
TEST(SynopticImage, MoreGroupsThanATableCanHoldAreRefusedAtTheirLine) {
    // The stated group count and the number of value lines are set apart, so a head can claim more
    // groups than the body delivers.
    const auto image = [](std::int64_t groups, std::int64_t valueLines) {
        std::string text = "Synoptic table image\r\nTable type: 1\r\nNo. of species: 1\r\nNo. of groups: " +
                           std::to_string(groups) + "\r\nA\r\n 0 \r\n";
        for (std::int64_t k = 0; k < valueLines; ++k) text += " 0 \r\n";
        return text;
    };
    // The limit itself is still allowed, so this image is complete, with one value line for each
    // of the 1000000 groups.
    const auto atLimit = readSynopticImage(image(kLargestMaxReleves, kLargestMaxReleves));
    ASSERT_TRUE(std::holds_alternative<SynopticImage>(atLimit));
    EXPECT_EQ(std::get<SynopticImage>(atLimit).groupCount, kLargestMaxReleves);
    for (const std::int64_t groups : {std::int64_t{kLargestMaxReleves} + 1, std::int64_t{900000000}}) {
        const auto read = readSynopticImage(image(groups, 0));
        ASSERT_TRUE(std::holds_alternative<ImageReadError>(read)) << groups;
        EXPECT_EQ(std::get<ImageReadError>(read).line, 4) << groups;
        EXPECT_EQ(std::get<ImageReadError>(read).what, "The image lists more groups than a table can hold (at most 1000000).");
    }
}

// Each count is told at its own line; a count that is no number is not
// taken for 0, and an image without species, whose length would bound no
// group count, is refused before anything is read.
TEST(SynopticImage, HeadCountsAreRefusedAtTheirOwnLine) {
    // The body fits exactly one species and one group, so the two counts alone decide whether the
    // image is accepted.
    const auto image = [](const std::string& species, const std::string& groups) {
        return "Synoptic table image\r\nTable type: 1\r\nNo. of species: " + species + "\r\nNo. of groups: " + groups +
               "\r\nA\r\n 0 \r\n .5 \r\n";
    };
    struct Case {
        std::string bytes;
        std::int32_t line;
        const char* what;
    };
    // With species 0 and 1000000 groups the species line is the one reported. 2147483648 is one
    // more than a 32-bit signed integer holds and 1e999 is beyond a double; both must be told as
    // too many groups, neither wrapped to a negative count nor called missing.
    const Case cases[] = {
        {image("0", "1"), 3, "The image holds no species."},
        {image("0", "1000000"), 3, "The image holds no species."},
        {image("nan", "1"), 3, "The image's number of species is missing."},
        {image("", "1"), 3, "The image's number of species is missing."},
        {image("-1", "1"), 3, "The image's number of species is not a whole number from 1 to 2000000000."},
        {image("1", "nan"), 4, "The image's number of groups is missing."},
        {image("1", "-1"), 4, "The image's number of groups is not a whole number."},
        {image("1", "1.5"), 4, "The image's number of groups is not a whole number."},
        {image("1", "2147483648"), 4, "The image lists more groups than a table can hold (at most 1000000)."},
        {image("1", "1e999"), 4, "The image lists more groups than a table can hold (at most 1000000)."},
    };
    for (const Case& c : cases) {
        const auto read = readSynopticImage(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ImageReadError>(read)) << c.bytes;
        EXPECT_EQ(std::get<ImageReadError>(read).line, c.line) << c.bytes;
        EXPECT_EQ(std::get<ImageReadError>(read).what, c.what) << c.bytes;
    }
    // Blanks and a sign may stand before a count, as before.
    const auto read = readSynopticImage(image("  +1", " 1"));
    ASSERT_TRUE(std::holds_alternative<SynopticImage>(read));
    EXPECT_EQ(std::get<SynopticImage>(read).values, std::vector<double>{0.5});
}

TEST(SynopticImage, TypesAndLayersBeyondTheWholeNumbersAreRefusedWithTheirLine) {
    const std::string head = "Synoptic table image\r\nTable type: ";
    const std::string counts = "\r\nNo. of species: 1\r\nNo. of groups: 1\r\nA\r\n";
    struct Case {
        std::string bytes;
        std::int32_t line;
    };
    const Case cases[] = {
        {head + "1E+30" + counts + " 0 \r\n .5 \r\n", 2},
        {head + "-3e9" + counts + " 0 \r\n .5 \r\n", 2},
        {head + "1" + counts + " 1E+30 \r\n .5 \r\n", 6},
        {head + "1" + counts + "1e999\r\n .5 \r\n", 6},
    };
    for (const Case& c : cases) {
        const auto read = readSynopticImage(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ImageReadError>(read)) << c.bytes;
        EXPECT_EQ(std::get<ImageReadError>(read).line, c.line) << c.bytes;
    }
    // The type alone is read first: it is refused there, not taken for another type.
    const auto head1 = readSynopticImage(cases[0].bytes, true);
    ASSERT_TRUE(std::holds_alternative<ImageReadError>(head1));
    EXPECT_EQ(std::get<ImageReadError>(head1).line, 2);
}

TEST(SynopticImage, AFailedWriteLeavesNoFile) {
    // The process id keeps test runs that share one temporary folder from meeting each other's
    // files.
    const std::string folder = testing::TempDir() + "/no_such_folder_kavro_" + std::to_string(::getpid());
    // The writer returns a message on failure and an empty string on success, so the result must
    // be compared with "" and not read as a flag.
    EXPECT_NE(writeSynopticImage(folder + "/ST_image", "x"), "");
    EXPECT_FALSE(std::filesystem::exists(folder + "/ST_image"));
    const std::string path = testing::TempDir() + "/ST_image_written_" + std::to_string(::getpid());
    EXPECT_EQ(writeSynopticImage(path, "Synoptic table image\r\n"), "");
    EXPECT_EQ(readWholeFile(path).value_or(""), "Synoptic table image\r\n");
    std::filesystem::remove(path);
}

// The distance lines of a comparison's text as numbers, up to the blank line.
std::vector<std::vector<double>> distancesIn(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\r') {
        const std::size_t end = text.find('\r', at);
        std::vector<double> row;
        for (std::size_t field = at; field < end;) {
            const std::size_t tab = text.find('\t', field);
            row.push_back(std::stod(text.substr(field, tab - field)));
            field = tab + 1;
        }
        rows.push_back(std::move(row));
        at = end + 1;
    }
    return rows;
}

// A comparison that was not cancelled.
SynopticComparison compared(const Table& t, const SynopticModel& m, const SynopticImage& image) {
    std::optional<SynopticComparison> c = compareSynoptic(t, m, image);
    EXPECT_TRUE(c);
    return c ? std::move(*c) : SynopticComparison{};
}

// Goes through the written text, not straight from the model, so the comparison sees values as a
// saved file would give them. A text the reader refuses makes std::get throw, which fails the
// test.
SynopticImage imageOf(SynopticFixture& f, std::int32_t type) {
    return std::get<SynopticImage>(readSynopticImage(synopticImageText(f.state.table, whole(f, type))));
}

TEST(SynopticComparison, AnUnchangedTableIsFullySimilar) {
    SynopticFixture f;
    for (const std::int32_t type : {kPercentageConstancy, kFidelityTable}) {
        const SynopticComparison c = compared(f.state.table, whole(f, type), imageOf(f, type));
        ASSERT_TRUE(c.similarity) << type;
        EXPECT_DOUBLE_EQ(*c.similarity, 1.0);
        const auto distances = distancesIn(c.clipboardText);
        ASSERT_EQ(distances.size(), 4u);
        // Row k is an image group and field k a current group; only the diagonal pairs a group
        // with itself and must be 0.
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(distances[k][k], 0.0);
        EXPECT_NE(c.clipboardText.find("\rSimilarity of two tables: \t100.00 %"), std::string::npos);
    }
}

TEST(SynopticComparison, OtherGroupsGiveLessThanOne) {
    SynopticFixture f;
    // The image has to be taken before the selector changes, or it would get the five groups too.
    const SynopticImage image = imageOf(f, kPercentageConstancy);
    f.state.selectors.separatorHierarchy = false;  // five groups now
    const SynopticComparison c = compared(f.state.table, whole(f, kPercentageConstancy), image);
    ASSERT_TRUE(c.similarity);
    EXPECT_LT(*c.similarity, 1.0);
    EXPECT_GT(*c.similarity, 0.0);
    const auto distances = distancesIn(c.clipboardText);
    // Rows follow the four groups of the image, fields the five current groups.
    ASSERT_EQ(distances.size(), 4u);
    for (const auto& row : distances) EXPECT_EQ(row.size(), 5u);
}

// Two current groups against three image groups, worked by hand. Current
// frequencies: A (1, 0), B (0.5, 1). Image: A (1, 0, 0.5), B (0, 1, 0.5).
// Distances D(k, i): (0.25, 2), (1.25, 0), (0.25, 0.5). Image side: t = 0.25 / 2,
// 0, 0.25 / 0.5, mean 0.625 / 3; current side: u = 2 x 0.25 / 1.5, 0, mean
// 1 / 6; similarity 1 - (0.625 / 3 + 1 / 6) / 2 = 0.8125.
TEST(SynopticComparison, SimilarityOfTwoSmallTablesByHand) {
    AppState state;
    // Species 1 occurs in relevés 1 and 2, species 2 in 1, 3 and 4. The cut after relevé 2 makes
    // two groups of two, hence 2/2 and 0/2 for the first species, 1/2 and 2/2 for the second.
    const std::vector<Occurrence> cells = {{1, 1, 5}, {1, 2, 5}, {2, 1, 5}, {2, 3, 5}, {2, 4, 5}};
    fillTable(state.table, 2, 4, cells, {"Alnus glutinosa", "Betula pendula"});
    state.table.releveSeparatorLevels[2] = 1;
    numberSynopticGroups(state.table, {});
    const SynopticSetup setup = prepareSynopticSetup(state.table, {});
    SynopticOptions o;
    o.type = kPercentageConstancy;
    o.counting = groupCountingOptions(state);
    const SynopticModel m = computeSynoptic(state.table, setup, o, 1, 2, setup.G);

    SynopticImage image;
    image.type = kPercentageConstancy;
    image.speciesCount = 2;
    image.groupCount = 3;
    image.names = {"Alnus glutinosa", "Betula pendula"};
    // The layers are copied from the table, so that name and layer both agree with its species.
    image.layers = {static_cast<double>(state.table.speciesLayers[1]), static_cast<double>(state.table.speciesLayers[2])};
    image.values = {1, 0, 0.5, 0, 1, 0.5};
    const SynopticComparison c = compared(state.table, m, image);
    ASSERT_TRUE(c.similarity);
    // Each term is the smallest distance over the mean of the others. Among three image groups the
    // first current group has 0.25, 1.25 and 0.25, so the others average 0.75 and the term is 1/3;
    // the second contains a 0 and gives 0. Their mean is the 1/6 above.
    EXPECT_DOUBLE_EQ(*c.similarity, 0.8125);
    EXPECT_EQ(c.clipboardText, "0.250\t2.000\t\r1.250\t0.000\t\r0.250\t0.500\t\r\rSimilarity of two tables: \t81.25 %");
}

TEST(SynopticComparison, ASingleGroupOrEqualDistancesGiveNoValue) {
    SynopticFixture f;
    // Without separators the whole table is one group. This must come before imageOf() and
    // whole(), so that both sides have it.
    for (auto& level : f.state.table.releveSeparatorLevels) level = 0;
    const SynopticImage one = imageOf(f, kPercentageConstancy);
    const SynopticComparison c = compared(f.state.table, whole(f, kPercentageConstancy), one);
    // One distance has no others to be measured against, so there is no similarity and the text
    // ends after the distance row, without the blank line.
    EXPECT_FALSE(c.similarity);
    EXPECT_EQ(c.clipboardText, "0.000\t\r");
}

TEST(SynopticComparison, DuplicateRowsAreReportedAndUnmatchedRowsCount) {
    SynopticFixture f;
    SynopticImage image = imageOf(f, kPercentageConstancy);
    // The first species twice, and a name in another case that matches nothing.
    image.names.push_back(" Carex davalliana ");
    // The same layer as the first species. The name was added with blanks around it, yet it must
    // be found as a duplicate and reported without them.
    image.layers.push_back(6);
    image.names[5] = "quercus robur";
    // The new row goes behind all the others and needs one value per group; the species count must
    // rise with it to keep names, layers and values in step.
    for (int k = 0; k < 4; ++k) image.values.push_back(0.5);
    ++image.speciesCount;
    const SynopticComparison c = compared(f.state.table, whole(f, kPercentageConstancy), image);
    EXPECT_EQ(c.duplicateRows, std::vector<std::string>{"Carex davalliana (6)"});
    // The duplicate counts as unmatched: its value 0.5 adds 0.25 to every
    // distance; the renamed row and "quercus robur" have no occurrences.
    EXPECT_EQ(distancesIn(c.clipboardText).at(0).at(0), 0.25);
}

// The distances of an image of many groups are held once, as the text: the
// text does not grow by doubling to up to twice its size.
TEST(SynopticComparison, TheTextOfAnImageOfManyGroupsIsHeldAboutOnce) {
    SynopticFixture f;
    SynopticImage image;
    image.type = kPercentageConstancy;
    image.speciesCount = 1;
    image.groupCount = 20000;
    image.names = {"Carex davalliana"};
    image.layers = {6};
    // The values run 0, 10 up to 60 and start again, so the image groups do not all lie equally
    // far from a current group.
    for (int k = 0; k < image.groupCount; ++k) image.values.push_back(k % 7 * 10);
    const SynopticComparison c = compared(f.state.table, whole(f, kPercentageConstancy), image);
    ASSERT_TRUE(c.similarity);
    EXPECT_EQ(distancesIn(c.clipboardText).size(), 20000u);
    // A string that grows by doubling may hold nearly twice its size, while one whose room is
    // reserved from a close estimate stays within a tenth.
    EXPECT_LE(static_cast<double>(c.clipboardText.capacity()), 1.1 * static_cast<double>(c.clipboardText.size()))
        << c.clipboardText.size() << " bytes";
}

TEST(SynopticMerge, EuclideanPicksTheNearestPairAndListsEveryPair) {
    SynopticFixture f;
    const MergeChoice choice = nearestEuclideanPair(whole(f, kPercentageConstancy), {});
    // Four groups give 4 * 3 / 2 = 6 pairs, each listed once with the lower group first.
    EXPECT_EQ(choice.pairs.size(), 6u);
    double smallest = 1e9;
    for (const auto& p : choice.pairs) smallest = std::min(smallest, p.distance);
    EXPECT_DOUBLE_EQ(choice.value, smallest);
    EXPECT_LT(choice.I, choice.J);
}

TEST(SynopticMerge, AverageFrequencyCountsEveryColumnOfTheTrialTable) {
    SynopticFixture f;
    const SynopticModel m = whole(f, kPercentageConstancy);
    // The false asks for the average frequency, not the average positive fidelity, and 20 is the
    // number of relevés.
    const MergeChoice choice = bestAveragePair(m, false, FidelitySettings{}, 20, {});
    // Reference: the trial table of every pair, recounted.
    double best = 0;
    std::int32_t bestI = 0, bestJ = 0;
    for (std::int32_t I = 1; I < 4; ++I)
        for (std::int32_t J = I + 1; J <= 4; ++J) {
            double sum = 0;
            int count = 0;
            for (std::int32_t r = 1; r <= 6; ++r)
                for (std::int32_t g = 1; g <= 4; ++g) {
                    if (g == I) continue;
                    const double occ = m.at(r, g).count + (g == J ? m.at(r, I).count : 0);
                    const double size = m.setup.groupSizes[g] + (g == J ? m.setup.groupSizes[I] : 0);
                    sum += occ * 100 / size;
                    ++count;
                }
            // Six species in the three columns left. Columns not touched by the merge count as
            // well, so the whole trial table is averaged.
            EXPECT_EQ(count, 6 * 3);
            // Only a strictly greater average replaces the best, so the first pair tried wins a
            // tie, as bestAveragePair() is expected to do.
            if (sum / count > best) {
                best = sum / count;
                bestI = I;
                bestJ = J;
            }
        }
    EXPECT_EQ(choice.I, bestI);
    EXPECT_EQ(choice.J, bestJ);
    EXPECT_NEAR(choice.value, best, 1e-9);
}

TEST(SynopticMerge, AveragePositiveFidelityWithNoPositiveValueChoosesNothing) {
    // Every species in every relevé: no fidelity is positive.
    AppState state;
    std::vector<Occurrence> cells;
    for (int r = 1; r <= 6; ++r) cells.push_back({1, r, 5});
    fillTable(state.table, 1, 6, cells);
    // Cuts after relevés 2 and 4 make three groups of two, each with the species at full
    // frequency.
    state.table.releveSeparatorLevels[2] = state.table.releveSeparatorLevels[4] = 1;
    numberSynopticGroups(state.table, {});
    const SynopticSetup s = prepareSynopticSetup(state.table, {});
    SynopticOptions o;
    o.counting = groupCountingOptions(state);
    const SynopticModel m = computeSynoptic(state.table, s, o, 1, 1, 3);
    const MergeChoice choice = bestAveragePair(m, true, FidelitySettings{}, 6, {});
    // Groups are numbered from 1, so I = 0 means no pair was chosen. A caller must check this
    // before merging.
    EXPECT_EQ(choice.I, 0);
}

// Groups of the given sizes, side by side; row r of `counts` says in how
// many relevés of each group species r occurs (in the first ones).
SynopticModel groupsWithCounts(AppState& state, const std::vector<std::int32_t>& sizes,
                               const std::vector<std::vector<std::int32_t>>& counts) {
    std::vector<Occurrence> cells;
    // The first relevé of the group being filled. Sizes 3, 6 and 5 give 1, 4 and 10, and it ends
    // at 15, one past the last relevé.
    std::int32_t first = 1;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        for (std::size_t r = 0; r < counts.size(); ++r)
            for (std::int32_t k = 0; k < counts[r][g]; ++k) cells.push_back({static_cast<int>(r) + 1, first + k, 5});
        first += sizes[g];
    }
    const auto species = static_cast<std::int32_t>(counts.size());
    fillTable(state.table, species, first - 1, cells);
    std::int32_t end = 0;
    // The running sum is the last relevé of each group: 3, 9 and 14 for sizes 3, 6 and 5. The
    // final mark stands behind the table's last relevé.
    for (const std::int32_t size : sizes) state.table.releveSeparatorLevels[end += size] = 1;
    numberSynopticGroups(state.table, {});
    const SynopticSetup s = prepareSynopticSetup(state.table, {});
    SynopticOptions o;
    o.counting = groupCountingOptions(state);
    return computeSynoptic(state.table, s, o, 1, species, s.G);
}

// The relevés per group, the occurrences per species and group, and the pair expected to win.
struct TieCase {
    std::vector<std::int32_t> sizes;
    std::vector<std::vector<std::int32_t>> counts;
    std::int32_t I, J;
};

// Pairs whose trial tables have exactly the same average frequency: the
// first pair tried (lowest I, then lowest J) wins, however the sums round.
TEST(SynopticMerge, ExactlyEqualAverageFrequenciesKeepTheFirstPair) {
    // In the first case each column's frequencies sum to 1, merged or not: 5/9 + 4/9 for groups 1
    // and 2. Each trial table thus averages 2 / (2 * 2), or 50 %. In the second, merging group 3
    // with either other group gives 23/14 + 14/7 = 3.643 over six cells, about 60.7 %, against
    // 28/14 + 9/7 = 3.286, about 54.8 %, for (1, 2).
    const TieCase cases[] = {
        // Every group holds as many occurrences as relevés: all three pairs tie.
        {{3, 6, 5}, {{2, 3, 3}, {1, 3, 2}}, 1, 2},
        // Groups of 7 with 14, 14 and 9 occurrences: (1, 3) and (2, 3) tie above (1, 2).
        {{7, 7, 7}, {{1, 4, 1}, {7, 7, 7}, {6, 3, 1}}, 1, 3},
    };
    for (const TieCase& c : cases) {
        AppState state;
        const SynopticModel m = groupsWithCounts(state, c.sizes, c.counts);
        const MergeChoice choice = bestAveragePair(m, false, FidelitySettings{}, state.table.releveCount, {});
        EXPECT_EQ(choice.I, c.I) << c.sizes[0];
        EXPECT_EQ(choice.J, c.J) << c.sizes[0];
    }
}

TEST(SynopticColumnTest, AGroupOfOneGivesZeroAndNoGroupGivesNothing) {
    SynopticFixture f;
    f.state.selectors.separatorHierarchy = false;
    const SynopticModel m = whole(f, kPercentageConstancy);
    const FidelitySettings settings;
    // There are five groups here, so 0 and 6 lie just outside the valid numbers and must give no
    // value, which is different from a result of 0.
    EXPECT_FALSE(synopticColumnTest(f.state.table, m, 0, settings));
    EXPECT_FALSE(synopticColumnTest(f.state.table, m, 6, settings));
    const std::optional<double> r = synopticColumnTest(f.state.table, m, 2, settings);
    ASSERT_TRUE(r);
    EXPECT_GE(*r, 0.0);
    // One relevé in its own group.
    f.state.table.releveSeparatorLevels[1] = 1;
    const SynopticModel m1 = whole(f, kPercentageConstancy);
    EXPECT_EQ(synopticColumnTest(f.state.table, m1, 1, settings), std::optional<double>(0.0));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

struct RankCase {
    std::vector<ColumnScores> scores;  // (A, B) of each relevé in table order
    // 100 times the summed absolute differences between a relevé's place by A and its place by B,
    // divided by the square of the number of relevés. For three relevés in opposite orders that is
    // 100 * (2 + 0 + 2) / 9.
    double expected;
};

// The ranks come from the exchange procedure: on equal scores it leaves an
// order that a stable sort would not (the first two cases).
TEST(SynopticColumnTest, RanksByTheExchangeProcedure) {
    // High scores come first, and the exchange by B starts from the order that A left. In the
    // first case A leaves (2, 1), (1, 2), (1, 1); B then swaps the first two, so the places differ
    // by 1, 1 and 0, which makes 2 / 9. Starting B from the table order would give 4 / 9.
    const RankCase cases[] = {
        // By A: (2, 1) takes place 1 and sends the first relevé behind the second.
        {{{1, 1}, {1, 2}, {2, 1}}, 100.0 * 2 / 9},
        // Equal A stay in table order; by B the two 2s change places as (3) passes.
        {{{1, 1}, {1, 2}, {1, 2}, {1, 3}}, 100.0 * 8 / 16},
        {{{3, 30}, {2, 20}, {1, 10}}, 0},
        {{{3, 10}, {2, 20}, {1, 30}}, 100.0 * 4 / 9},
        {{{5, 5}}, 0},
    };
    // The values are compared exactly, so the expected ones are written as products and quotients,
    // not as rounded decimals.
    for (const RankCase& c : cases) EXPECT_EQ(rankDisagreement(c.scores), std::optional<double>(c.expected)) << c.scores.size();
    // Without relevés the divisor would be 0, so no value is given, while a single relevé gives 0.
    EXPECT_FALSE(rankDisagreement({}));
}

}  // namespace
}  // namespace kavro
