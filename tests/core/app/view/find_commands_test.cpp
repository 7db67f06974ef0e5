// The find box's search: the match rules of both modes, the scroll values
// and offsets of the hits, the wrap round, the header search of the
// extended head, and the marks over the table.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/view/find_commands.h"
#include "core/app/settings.h"
#include "core/sorting/sorting_fixture.h"
#include "core/util/numtext.h"
#include "support/case_names.h"

namespace kavro {
namespace {

using testing::buildTable;

struct MatchCase {
    const char* subject;
    const char* text;
    bool fromBeginning;
    bool matches;
};

TEST(FindBox, SpeciesNamesMatchInCapitals) {
    // The beginning mode looks at the start of the whole name, not of each word, so "ca" misses
    // Luzula campestris. A text longer than the name cannot match. An empty text matches here, so
    // it is the search itself that has to turn an empty box away.
    for (const MatchCase c : {MatchCase{"Carex nigra", "ca", true, true}, MatchCase{"Luzula campestris", "ca", true, false},
                              MatchCase{"Carex nigra", "ca", false, true}, MatchCase{"Luzula campestris", "ca", false, true},
                              MatchCase{"Carex", "carex nigra", true, false}, MatchCase{"Carex", "", true, true},
                              // Windows-1250 capitals: "Ranunculus aconitifolius Bělá" by "BĚLÁ".
                              MatchCase{"Ranunculus aconitifolius B\xECl\xE1", "B\xCCL\xC1", false, true},
                              MatchCase{"\xC8\x65rnohorsk\xFD", "\xE8\x65r", true, true}}) {
        EXPECT_EQ(speciesNameMatches(c.subject, c.text, c.fromBeginning), c.matches)
            << c.subject << " / " << c.text << " / " << c.fromBeginning;
    }
}

// In the any-part mode the header is upper-cased like the text, as names
// are, so a short header with a lower-case letter is found too.
TEST(FindBox, ShortHeadersMatchAsTypedFromTheStartAndIgnoringCaseAnywhere) {
    // From the start, case counts but blanks before the header are skipped. "12" is not found in
    // "4512" there, since the match must begin at the first character that is not blank.
    for (const MatchCase c : {MatchCase{"12a", "12a", true, true}, MatchCase{"12a", "12A", true, false},
                              MatchCase{"   12a", "12", true, true}, MatchCase{"12a", "12a", false, true},
                              MatchCase{"12a", "12A", false, true}, MatchCase{"X12A", "12a", false, true},
                              MatchCase{"mokr\xE1 louka", "\xC1 L", false, true},
                              MatchCase{"4512", "12", true, false}, MatchCase{"4512", "12", false, true}}) {
        EXPECT_EQ(shortHeaderMatches(c.subject, c.text, c.fromBeginning), c.matches)
            << c.subject << " / " << c.text << " / " << c.fromBeginning;
    }
}

// Keeps one state and one set of offsets over several searches, so each call to findNextMatch goes
// on from where the last one left the bars, as repeated presses in the find box do.
class FindSearch : public ::testing::Test {
protected:
    // Species rows named by `names`; `releves` relevés whose short header is
    // "r<ID>" unless given; the bars as the table sets them.
    void makeTable(const std::vector<std::string>& names, std::int32_t releves) {
        const auto n = static_cast<std::int32_t>(names.size());
        buildTable(s, n, releves, {}, names);
        // None of these headers holds a text the tests look for, so a relevé hit can come only
        // from a header a test sets itself.
        for (std::int32_t id = 1; id <= releves; ++id) s.table.shortHeaderValues[id] = "r" + std::to_string(id);
        s.view.speciesScroll.Max = n;
        s.view.speciesScroll.setValue(1);
        // One step of this bar is two columns, and value v shows column 2v - 1 first. For 100
        // relevés the maximum is 49.5 cut to 49, so the last view begins at column 97; for 4
        // relevés it is 1.
        s.view.releveScroll.Max = std::max(1, static_cast<int>(releves / 2.0 - 1 + 0.5));
        s.view.releveScroll.setValue(1);
    }
    // Switches the search to the any-part mode; without this call the tests run in the beginning
    // mode.
    void anywhere() { setSettingText(s, Setting::findFunctionType, "1"); }

    AppState s;
    // The bar alone cannot name a single relevé, as it moves by two columns. The offset adds the
    // distance from the first shown column to the hit, and the next search reads it to know where
    // to go on.
    FindOffsets offsets;
};

TEST_F(FindSearch, NextSpeciesFromTheViewOnwardAndRoundAgain) {
    makeTable({"Achillea millefolium", "Carex nigra", "Briza media", "Carex panicea", "Luzula campestris"}, 4);
    // Blanks around the text are dropped for species names. The hit row becomes the bar's value,
    // so it stands in the first shown row: the bar says 2 while speciesRow says 1.
    FindHits hits = findNextMatch(s, "  carex ", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 2);
    EXPECT_EQ(hits.speciesRow, 1);
    findNextMatch(s, "carex", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 4);
    findNextMatch(s, "carex", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 2);
    // In the beginning mode "ca" skips Luzula campestris; anywhere it finds it.
    s.view.speciesScroll.setValue(4);
    // Row 4, Carex panicea, would match too, but the search begins below the top row. It passes
    // row 5 and comes round to row 2.
    findNextMatch(s, "ca", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 2);
    anywhere();
    s.view.speciesScroll.setValue(4);
    findNextMatch(s, "ca", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 5);
    // No hit: the bar stays and nothing is marked.
    hits = findNextMatch(s, "Zea", offsets);
    EXPECT_EQ(s.view.speciesScroll.value(), 5);
    EXPECT_EQ(hits.speciesRow, 0);
    EXPECT_FALSE(hits.releve);
}

TEST_F(FindSearch, ASingleMatchStaysAtTheTop) {
    makeTable({"Achillea millefolium", "Briza media", "Carex nigra"}, 4);
    // From row 2 the search goes through row 3 and row 1 and ends at row 2 again: the top row is
    // tried last, so the only match is found on every press.
    for (int press = 0; press < 3; ++press) {
        EXPECT_EQ(findNextMatch(s, "Briza", offsets).speciesRow, 1);
        EXPECT_EQ(s.view.speciesScroll.value(), 2);
    }
}

TEST_F(FindSearch, TheCurrentSpeciesAndReleveStay) {
    makeTable({"Achillea millefolium", "Briza media"}, 4);
    s.view.currentSpeciesRow = 1;
    s.view.currentReleveColumn = 3;
    findNextMatch(s, "Briza", offsets);
    EXPECT_EQ(s.view.currentSpeciesRow, 1);
    EXPECT_EQ(s.view.currentReleveColumn, 3);
}

// One hit with the bar value and offset it must give; the three are tied by column = 2 *
// scrollValue - 1 + offset.
struct ReleveHitCase {
    std::int32_t column;        // the only relevé whose short header matches
    std::int32_t scrollValue;   // releveScroll after the hit
    std::int32_t offset;
};

class FindShortHeader : public FindSearch, public ::testing::WithParamInterface<ReleveHitCase> {};

TEST_P(FindShortHeader, ScrollsTheHitIntoViewAndGoesOnAfterIt) {
    const ReleveHitCase c = GetParam();
    makeTable({"Achillea millefolium"}, 100);
    s.table.shortHeaderValues[c.column] = "hit";
    const FindHits hits = findNextMatch(s, "hit", offsets);
    EXPECT_TRUE(hits.releve);
    EXPECT_EQ(s.view.releveScroll.value(), c.scrollValue);
    EXPECT_EQ(offsets.releve, c.offset);
    // The mark stands on the hit.
    EXPECT_EQ(2 * s.view.releveScroll.value() - 1 + offsets.releve, c.column);

    // The next search starts at the column after the hit: a second match
    // right after it is found next.
    if (c.column < 100) {
        // The first hit stays in the table, so a search that began at the hit itself would find
        // the same column again. Column 100 is left out because it has no column after it.
        s.table.shortHeaderValues[c.column + 1] = "hit";
        findNextMatch(s, "hit", offsets);
        EXPECT_EQ(2 * s.view.releveScroll.value() - 1 + offsets.releve, c.column + 1);
    }
}

// Up to the bar's maximum an odd column gets offset 0 and an even one offset 1: 7 and 8 both give
// 4. Columns 99 and 100 would need the value 50, but the bar ends at 49, so they take offsets 2
// and 3 from column 97.
INSTANTIATE_TEST_SUITE_P(FindBox, FindShortHeader,
                         ::testing::Values(ReleveHitCase{7, 4, 0}, ReleveHitCase{8, 4, 1}, ReleveHitCase{99, 49, 2},
                                           ReleveHitCase{100, 49, 3}, ReleveHitCase{1, 1, 0}, ReleveHitCase{2, 1, 1}),
                         [](const auto& info) { return "hitInColumn" + std::to_string(info.param.column); });

TEST_F(FindSearch, OnePressCanMoveBothBarsButNotInASynopticTable) {
    makeTable({"Achillea millefolium", "Briza media", "Nardus stricta"}, 20);
    // Column 9 is 2 * 5 - 1, so the relevé bar goes to 5 while Nardus stricta takes the species
    // bar to 3 in the same call.
    s.table.shortHeaderValues[9] = "Nardetum";
    FindHits hits = findNextMatch(s, "Nard", offsets);
    EXPECT_EQ(hits.speciesRow, 1);
    EXPECT_TRUE(hits.releve);
    EXPECT_EQ(s.view.speciesScroll.value(), 3);
    EXPECT_EQ(s.view.releveScroll.value(), 5);

    // Both bars go back to the start, so that a relevé bar still at 1 afterwards shows that the
    // short headers were not searched.
    s.view.releveScroll.setValue(1);
    s.view.speciesScroll.setValue(1);
    s.view.synopticTableType = 3;
    hits = findNextMatch(s, "Nard", offsets);
    EXPECT_EQ(hits.speciesRow, 1);
    EXPECT_FALSE(hits.releve);
    EXPECT_EQ(s.view.releveScroll.value(), 1);
}

TEST_F(FindSearch, AnEmptyBoxFindsNothingOutsideTheExtendedHead) {
    makeTable({"Achillea millefolium", "Briza media"}, 20);
    // Blanks alone count as an empty text. Since an empty text matches any name, letting it
    // through would move the species bar to row 2.
    const FindHits hits = findNextMatch(s, "   ", offsets);
    EXPECT_EQ(hits.speciesRow, 0);
    EXPECT_FALSE(hits.releve);
    EXPECT_EQ(s.view.speciesScroll.value(), 1);
}

class FindHeader : public FindSearch {
protected:
    // Header records of 8 characters for relevés 1..count; ID 3 says "Praha ".
    void extendedHead(std::int32_t count, std::int32_t recordsWritten) {
        makeTable({"Achillea millefolium"}, count);
        ExtendedHeadData& head = s.view.extendedHead;
        head.recordLength = 8;
        // The 8 characters of the record and its line end of two; the search needs this step to
        // get from one relevé's record to the next.
        head.recordSize = 10;
        for (std::int32_t id = 1; id <= recordsWritten; ++id)
            head.records += leftAlign(id == 3 ? "Praha 3" : "Brno " + std::to_string(100 + id).substr(1), 8) + "\r\n";
        s.menus.extendedHeadChecked = true;
        s.view.secondVerticalScroll.Max = s.view.releveScroll.Max;
    }
    // Turns the bar and the header offset back into a relevé number: bar 2 with offset 0 is relevé
    // 3.
    std::int32_t foundReleve() const { return 2 * s.view.releveScroll.value() - 1 + offsets.header; }
};

TEST_F(FindHeader, FindsTheRecordThatHoldsTheTextAsTyped) {
    extendedHead(20, 20);
    FindHits hits = findNextMatch(s, "Praha", offsets);
    EXPECT_TRUE(hits.header);
    EXPECT_EQ(hits.speciesRow, 0);
    EXPECT_EQ(foundReleve(), 3);
    EXPECT_EQ(s.view.secondVerticalScroll.value(), s.view.releveScroll.value());
    // Case and blanks count here.
    s.view.releveScroll.setValue(5);
    offsets.header = 0;
    // Unlike the species search, the header search neither changes case nor trims: no record has a
    // blank before "Praha", while "Praha " fits the start of "Praha 3".
    EXPECT_FALSE(findNextMatch(s, "praha", offsets).header);
    EXPECT_FALSE(findNextMatch(s, " Praha", offsets).header);
    EXPECT_TRUE(findNextMatch(s, "Praha ", offsets).header);
    EXPECT_EQ(foundReleve(), 3);
}

TEST_F(FindHeader, AnEmptyBoxMovesOnByOneReleve) {
    extendedHead(20, 20);
    // Every record holds the empty text, so each press takes the very next one. From bar 1 and
    // offset 0, which is relevé 1, the first hit is relevé 2.
    for (std::int32_t expected = 2; expected <= 6; ++expected) {
        ASSERT_TRUE(findNextMatch(s, "", offsets).header);
        EXPECT_EQ(foundReleve(), expected);
    }
}

TEST_F(FindHeader, WrapsRoundAndNeverMatchesRecordsPastTheData) {
    extendedHead(20, 12);  // relevés 13..20 have no record
    // The bar's maximum is 9 here, which is relevé 17: the search starts among relevés without a
    // record and must pass them and go round to reach 3.
    s.view.releveScroll.setValue(s.view.releveScroll.Max);
    EXPECT_TRUE(findNextMatch(s, "Praha", offsets).header);
    EXPECT_EQ(foundReleve(), 3);
    s.view.releveScroll.setValue(7);
    offsets.header = 0;
    // Relevé 15 would carry this text if its record had been written. The search must come back
    // with no hit and leave the bar alone.
    EXPECT_FALSE(findNextMatch(s, "Brno 15", offsets).header);
    EXPECT_EQ(s.view.releveScroll.value(), 7);
}

TEST_F(FindSearch, HitsAreMarkedOverTheTableAndNothingElseIs) {
    makeTable({"Achillea millefolium", "Briza media"}, 20);
    s.table.shortHeaderValues[9] = "Briz";
    const std::size_t before = s.view.display.items.size();
    // With no hits in the argument nothing may be drawn, whatever the offsets hold.
    drawFindHits(s, {}, offsets);
    EXPECT_EQ(s.view.display.items.size(), before);
    const FindHits hits = findNextMatch(s, "Briz", offsets);
    drawFindHits(s, hits, offsets);
    // Two boxes (one mark each): the species name and the relevé's head column.
    ASSERT_EQ(s.view.display.items.size(), before + 4);
    // The order matters for these indexes: the relevé's pair comes first, then the species name's.
    // Each box is a masking rectangle followed by an inverting one.
    const auto& releve = std::get<FilledRect>(s.view.display.items[before]);
    EXPECT_EQ(releve.mode, DrawMode::Mask);
    const auto& name = std::get<FilledRect>(s.view.display.items[before + 2]);
    EXPECT_EQ(name.x1, 0);
    EXPECT_LT(name.y1, name.y2);
    EXPECT_EQ(std::get<FilledRect>(s.view.display.items[before + 3]).mode, DrawMode::Invert);
}

}  // namespace
}  // namespace kavro
