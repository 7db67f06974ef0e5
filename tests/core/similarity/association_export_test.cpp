/*
 * Checks the RTF export that lists, for each start species, its best associated partners. The
 * export is compared with a golden file and with byEngine, which counts every start species
 * separately through the association engine; the two ways of counting must give the same text,
 * byte for byte. The last test covers the sort option that orders only the first ranks, which must
 * leave them exactly as a full sort does, ties included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_export.h"
#include "core/similarity/association_fixture.h"
#include "core/sorting/fifo_quicksort.h"

namespace kavro {
namespace {

// Binary mode keeps line ends and bytes above 127 as stored. A file that cannot be opened reads as
// an empty string, so the comparison with it fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The paragraphs formed by counting every start species with the engine,
// species string by species string.
std::string byEngine(const Table& t, const AssociationExportOptions& o) {
    // The export opens with these two empty paragraphs even before the first species, so they are
    // part of the comparison.
    std::string f = "{\\b\\fs14  \\par}{\\b\\fs14  \\par}";
    for (std::int32_t s = 1; s <= t.shownSpeciesCount; ++s) {
        // The sets are built afresh for every start species, because marking adds targets to them
        // and those of the previous species would stay in.
        AssociationSets sets = countedReleves(t, kAssociationAllReleves);
        markTargetSpecies(t, sets, t.speciesRecords[static_cast<std::size_t>(s)].id);
        const auto counts = countAssociations(t, sets);
        // Group rows are not skipped here; they go through the paragraph function like the others.
        f += associationExportParagraph(t, s, counts->n, counts->np, o);
    }
    return f;
}

TEST(AssociationExport, ParagraphsAgreeWithTheGoldenFile) {
    AppState state;
    test::buildAssociationTable(state);
    AssociationExportOptions o;
    o.fidelity.measure = kPhi;
    o.partners = 3;
    o.minFrequency = 2;
    // Both fragments are gathered in one string, so a single golden file covers three partners
    // with distinct names and one partner with a shared name.
    std::string all = *associationExportFragment(state.table, o) + "\n";
    // The same species twice: each lists the other as a partner, both named with their layer.
    state.table.speciesRecords[4].name = "Carex davalliana ";
    o.partners = 1;
    all += *associationExportFragment(state.table, o) + "\n";
    const std::string golden = std::string(KAVRO_FIXTURES) + "/association/export_paragraphs.rtf";
    // With the variable set the golden file is rewritten first, so the comparison below then reads
    // back what was just written and passes. The temporary stream closes at the end of the
    // statement, before the file is read.
    if (std::getenv("KAVRO_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << all;
    EXPECT_EQ(readFile(golden), all);
    EXPECT_EQ(all.find("###"), std::string::npos) << "group rows are neither start nor partner";
}

TEST(AssociationExport, TheSameParagraphsAsCountingEveryStartSpecies) {
    // A random table with species in two layers under one name.
    std::mt19937 random(11);
    std::vector<Occurrence> cells;
    // Species s is present in about 5 + s % 30 percent of the relevés: species 30 in about 15 of
    // 300, species 29 in about 102. The minimum frequency of 12 thus lies near the rarest rows.
    for (std::int32_t r = 1; r <= 300; ++r)
        for (std::int32_t s = 1; s <= 40; ++s)
            if (std::uniform_int_distribution<int>(0, 99)(random) < 5 + s % 30) cells.push_back({s, r, 1 + s % 50});
    AppState state;
    Table& t = state.table;
    t.recreateArrays();
    std::vector<std::string> names;
    // The remainder repeats names: species 38, 39 and 40 are called the same as 1, 2 and 3.
    for (int s = 1; s <= 40; ++s) names.push_back("Species " + std::to_string(s % 37));
    // The names count from 0, so this turns species 6 into a group row.
    names[5] = "###Group";
    fillTable(t, 40, 300, cells, names);
    for (const int measure : {kPhi, kChiSquare, kFisherExact, kUHypergeometric}) {
        AssociationExportOptions o;
        o.fidelity.measure = measure;
        o.partners = 6;
        o.minFrequency = 12;
        EXPECT_EQ(*associationExportFragment(t, o), byEngine(t, o)) << measure;
    }
}

// Only the start row writes "max-u"; the same species in another layer is a
// partner, named with its layer like the start, so that the two can be told apart.
TEST(AssociationExport, TheSameSpeciesInAnotherLayerIsAPartnerNamedWithItsLayer) {
    AppState state;
    test::buildAssociationTable(state);
    state.table.speciesRecords[4].name = "Carex davalliana";
    state.table.speciesLayers[4] = 1;
    AssociationExportOptions o;
    o.fidelity.measure = kPhi;
    o.partners = 6;
    o.minFrequency = 2;
    const std::string all = *associationExportFragment(state.table, o);
    // Each twin is looked up once as the start and once as the partner, since the naming must hold
    // both ways.
    const std::pair<std::string, std::string> twins[] = {{"Carex davalliana [6]", "Carex davalliana [1]"},
                                                         {"Carex davalliana [1]", "Carex davalliana [6]"}};
    for (const auto& [start, partner] : twins) {
        const std::size_t begin = all.find("\\b " + start + " }");
        // Stops the test here, because substr would throw on a start position that was not found.
        ASSERT_NE(begin, std::string::npos) << start;
        const std::string paragraph = all.substr(begin, all.find("\\par}", begin) - begin);
        // Equal first and last positions mean at most one "max-u", and they are also equal when
        // there is none; the next check makes it exactly one.
        EXPECT_EQ(paragraph.find("max-u"), paragraph.rfind("max-u")) << paragraph;
        EXPECT_NE(paragraph.find("max-u: "), std::string::npos) << paragraph;
        EXPECT_NE(paragraph.find(" " + partner + "; "), std::string::npos) << paragraph;
        EXPECT_NE(paragraph.find(" Briza media; "), std::string::npos) << "a name held once has no layer: " << paragraph;
    }
    EXPECT_EQ(all, byEngine(state.table, o));
}

TEST(AssociationExport, CancelGivesNothing) {
    AppState state;
    test::buildAssociationTable(state);
    AssociationExportOptions o;
    // Even this table of seven rows has to ask the callback at least once, or the refusal would go
    // unnoticed.
    EXPECT_FALSE(associationExportFragment(state.table, o, [](std::int64_t, std::int64_t) { return false; }));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// Ties are what make this test needed: the quicksort is not stable, so the order of equal keys
// depends on how the segments were split. Leaving out segments beyond the wanted ranks must not
// change the splits that place the first ones.
TEST(AssociationExport, SkippedSegmentsLeaveTheFirstRanksAsAFullSort) {
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        const std::int32_t n = std::uniform_int_distribution<std::int32_t>(1, 200)(random);
        // Order and keys count from 1; entry 0 is only a filler.
        std::vector<float> keys(static_cast<std::size_t>(n) + 1);
        // Few distinct keys: many ties, where the partition's order shows.
        for (auto& k : keys) k = static_cast<float>(std::uniform_int_distribution<int>(-5, 5)(random));
        const auto before = [&](std::int32_t a, std::int32_t b) { return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)]; };
        std::vector<std::int32_t> full = sorting::identityOrder(n);
        sorting::fifoQuicksort(full, n, before, sorting::AllTaking{}, sorting::QuicksortRules{});
        const std::int32_t ranks = std::uniform_int_distribution<std::int32_t>(1, n)(random);
        std::vector<std::int32_t> part = sorting::identityOrder(n);
        sorting::QuicksortRules rules;
        rules.onlyFirstPositions = ranks;
        sorting::fifoQuicksort(part, n, before, sorting::AllTaking{}, rules);
        // Compares entries 0 to ranks, hence the + 1; what lies beyond the wanted ranks may be in
        // any order.
        EXPECT_TRUE(std::equal(full.begin(), full.begin() + ranks + 1, part.begin())) << n << " " << ranks;
    }
}

}  // namespace
}  // namespace kavro
