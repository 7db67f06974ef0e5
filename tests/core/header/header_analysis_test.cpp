// The header data analysis: category counts, the deviate and its text, the
// result list and the syntaxon names.

#include "core/header/header_analysis.h"

#include <gtest/gtest.h>

#include "core/sorting/sorting_fixture.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

struct DeviateCase {
    std::int32_t a, b, selected, releves;
    std::optional<double> u;
    const char* text;
};

TEST(HeaderAnalysis, DeviateAndItsText) {
    const DeviateCase cases[] = {
        {1, 1, 5, 10, -0.7071, "-.7"},  {5, 0, 5, 20, 3.3566, " 3.4"},  {4, 10, 20, 100, 0.4677, " .5"},
        {3, 2, 10, 10, std::nullopt, " 0.0"},  // every relevé selected
        {0, 4, 0, 10, std::nullopt, " 0.0"},   // none selected
    };
    for (const auto& c : cases) {
        const auto u = categoryDeviate(c.a, c.b, c.selected, c.releves);
        ASSERT_EQ(u.has_value(), c.u.has_value()) << c.a << " " << c.b;
        if (u) {
            EXPECT_NEAR(*u, *c.u, 5e-5) << c.a << " " << c.b;
        }
        EXPECT_EQ(deviateText(u), c.text);
    }
    EXPECT_EQ(deviateText(12.0), " 12.0");
    EXPECT_EQ(deviateText(0.25), " .2");  // a half goes to the even neighbour
}

class Categories : public ::testing::Test {
protected:
    // Relevés 1..n with these short headers; the first `selected` columns red.
    void make(const V& texts, std::int32_t selected) {
        const auto n = static_cast<std::int32_t>(texts.size());
        buildTable(state, 1, n, {{1, 1, 10}});
        for (std::int32_t j = 1; j <= n; ++j) {
            state.table.shortHeaderValues[static_cast<std::size_t>(j)] = texts[static_cast<std::size_t>(j - 1)];
            state.table.releveColours[static_cast<std::size_t>(j)].index = j <= selected ? 1 : 0;
        }
    }
    HeaderAnalysis analyse() {
        HeaderAnalysisOptions o;
        o.colourIndex = 1;
        o.shortHeaders = true;
        return *analyseHeaderCategories(state.table, state.headerFieldTable, nullptr, o);
    }
    AppState state;
};

TEST_F(Categories, ResultListCountsSortsAndShows) {
    // Selected: abc, Abc, 9, 10, "" and abc again; others: abc, 10, zzz (no category), "".
    make({"abc", "Abc", "9", "10", "", "abc", "abc", "10", "zzz", ""}, 6);
    const HeaderAnalysis a = analyse();
    EXPECT_EQ(a.selectedCount, 6);
    ASSERT_EQ(a.categories.size(), 5u);
    EXPECT_EQ(a.categories[0].text, "abc");  // order of first occurrence
    EXPECT_EQ(a.categories[0].selected, 2);
    EXPECT_EQ(a.categories[0].others, 1);
    const V lines = headerAnalysisLines(a);
    ASSERT_EQ(lines.size(), 6u + 5u);
    EXPECT_EQ(lines[0], "Results:");
    EXPECT_EQ(lines[2], "No +    No -  Statistic  Group");
    EXPECT_EQ(lines[3], std::string(91, '*'));
    EXPECT_EQ(lines[4], std::string("6      ") + "4         " + "       " + "   VALUE");
    EXPECT_EQ(lines[5], std::string(91, '-'));
    auto line = [&](std::int32_t x, std::int32_t y, const char* shown) {
        const std::string u = deviateText(categoryDeviate(x, y, 6, 10));
        std::string s = std::to_string(x);
        s.resize(7, ' ');
        std::string t = std::to_string(y);
        t.resize(7, ' ');
        return s + t + std::string(8 - u.size(), ' ') + u + "  " + shown;
    };
    // Case ignored in the order, "10" before "9" as texts, the empty one "<none>" and first by its blanks.
    EXPECT_EQ(lines[6], line(1, 1, "<none>"));
    EXPECT_EQ(lines[7], line(1, 1, "   10"));
    EXPECT_EQ(lines[8], line(1, 0, "    9"));
    EXPECT_EQ(lines[9].substr(24), "  Abc");
    EXPECT_EQ(lines[10], line(2, 1, "  abc"));
}

TEST_F(Categories, BlankAndControlTextsShowAsNone) {
    make({std::string(19, ' '), std::string(20, ' '), "\x01x"}, 3);
    const V lines = headerAnalysisLines(analyse());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].substr(24), "<none>");  // "\x01x" sorts first
    EXPECT_EQ(lines[7].substr(24), "<none>");
    EXPECT_EQ(lines[8].substr(24), std::string(20, ' '));  // 20 blanks or more stay blanks
}

TEST_F(Categories, NoReleveOfTheColourGivesTheTotalsOnly) {
    make({"a", "b"}, 0);
    const V lines = headerAnalysisLines(analyse());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], std::string("0      ") + "2         " + "       " + "   VALUE");
}

TEST_F(Categories, AThousandCategoriesAndNoMore) {
    for (const std::int32_t n : {1000, 1001}) {
        V texts;
        for (std::int32_t k = 0; k < n; ++k) texts.push_back("c" + std::to_string(k));
        make(texts, n);
        const HeaderAnalysis a = analyse();
        EXPECT_EQ(a.tooManyCategories, n > 1000) << n;
        if (n == 1000) {
            EXPECT_EQ(headerAnalysisLines(a).size(), 1006u);
        }
    }
}

TEST_F(Categories, CancelGivesNothing) {
    make({"a", "b"}, 1);
    HeaderAnalysisOptions o;
    o.colourIndex = 1;
    o.shortHeaders = true;
    EXPECT_FALSE(analyseHeaderCategories(state.table, state.headerFieldTable, nullptr, o,
                                         [](std::int64_t, std::int64_t) { return false; }));
}

TEST(HeaderAnalysisNames, WholeCategoryMatchesATrimmedCode) {
    // a, b and u fill 22 characters, two blanks, then the category as shown.
    auto line = [](const std::string& shown) { return std::string("1      0           3.4  ") + shown; };
    const V lines{"Results:", "", "No +    No -  Statistic  Group", "***", "2      1", std::string(91, '-'),
                  line(" AB01"), line("Querco-Fagetea"), line("<none>")};
    const std::string file = "  AB01   Alnion glutinosae\r\nAB01     second name\nFagetea  Class\rX\n";
    const auto named = withSyntaxonNames(lines, file, 100);
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)[6], lines[6] + "Alnion glutinosae");  // the first equal code, no separator
    EXPECT_EQ((*named)[7], lines[7]);  // its last 7 characters are a code, the category is not
    EXPECT_EQ((*named)[8], lines[8]);
    EXPECT_EQ((*named)[4], lines[4]);  // above the hyphens nothing changes
    EXPECT_EQ(withSyntaxonNames(*named, file, 100), named);  // a second use changes nothing
    EXPECT_FALSE(withSyntaxonNames(lines, file, 3));  // more lines than relevés allowed
}

TEST(HeaderAnalysisRtf, DataTextsAreEscaped) {
    const std::string rtf = headerAnalysisRtf({"1      0      3.4  {A}\\B \xE8"}, "G{1} group");
    EXPECT_NE(rtf.find("{\\b\\fs24\\ul Header data analysis for G\\{1\\} group \\par}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\fs20  1      0      3.4  \\{A\\}\\\\B \\'e8 \\par}"), std::string::npos);
    EXPECT_TRUE(rtf.starts_with("{\\b\\fs24  \\par}{\\b\\fs24  \\par}"));
}

}  // namespace
}  // namespace kavro::testing
