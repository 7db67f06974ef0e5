/*
 * Checks the rules that decide which relevés a search picks, one by header field and one by short
 * header. For a header field, syntaxonField proposes the field to search and headerValueMatches
 * tests its value, by substring when given no pattern and by LikePattern otherwise.
 * shortHeaderSelected compares as numbers or as text, depending on the type of the typed value
 * passed to it.
 */
#include "core/selection/releve_matching.h"

#include <gtest/gtest.h>

#include "core/selection/like_pattern.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// Builds a layout of fields ten characters wide. Fields count from 1, so entry 0 stays unused, and
// the start positions are 1, 11, 21 and so on.
HeaderFieldTable layoutOf(std::vector<std::string> names) {
    HeaderFieldTable t;
    t.fieldCount = static_cast<std::int32_t>(names.size());
    t.recordLength = 10 * t.fieldCount;
    t.fields.resize(names.size() + 1);
    for (std::size_t f = 1; f <= names.size(); ++f) t.fields[f] = {static_cast<std::int32_t>(10 * f - 9), names[f - 1]};
    return t;
}

TEST(HeaderColour, TheLastFieldBeginningWithSyntaxIsPreselected) {
    // Fields 2 and 3 both qualify and the later one wins; the next check shows that a small first
    // letter does not qualify.
    EXPECT_EQ(syntaxonField(layoutOf({"Releve", "Syntax code", "Syntaxon", "Altitude"})), 3);
    EXPECT_FALSE(syntaxonField(layoutOf({"syntax", "Altitude"})).has_value());
    EXPECT_FALSE(syntaxonField(layoutOf({})).has_value());
}

TEST(HeaderColour, InStrAndLikeCompareTheTrimmedValue) {
    struct Case {
        const char* value;
        const char* typed;
        bool like;
        bool matches;
    };
    // A substring search finds Querc inside Quercetum, but a pattern without a wildcard has to
    // cover the whole value. An empty search text therefore matches any filled value as a
    // substring and only a blank value as a pattern; a blank value never matches as a substring
    // here.
    const Case cases[] = {
        {"Quercetum   ", "  Querc  ", false, true}, {"Quercetum   ", "  Querc  ", true, false},
        {"Quercetum   ", "Querc*", true, true},     {"Quercetum", "quercetum", false, false},
        {"Quercetum", "quercetum", true, false},    {"Quercetum", "", false, true},
        {"      ", "", false, false},                {"      ", "", true, true},
        {"Quercetum", "", true, false},
    };
    for (const Case& c : cases) {
        const auto pattern = LikePattern::compile(trim(c.typed));
        // The pattern is compiled in every case, but a null pointer is what selects the substring
        // search.
        EXPECT_EQ(headerValueMatches(c.value, c.typed, c.like ? &*pattern : nullptr), c.matches)
            << c.value << " / " << c.typed << " / " << c.like;
    }
}

TEST(ShortHeaderSelection, AHeaderComparesWithANumberByItsLeadingNumber) {
    struct Case {
        const char* header;
        double typed;
        Comparison mode;
        bool selected;
    };
    // A header without a leading number counts as 0, so "abc" and "" are less than 10 and equal to
    // 0. "9.5" is less than 10 here, though as text it would sort after "10".
    const Case cases[] = {
        {"9.5", 10, Comparison::Less, true},     {"0", 10, Comparison::Less, true},
        {"abc", 10, Comparison::Less, true},     {"", 10, Comparison::Less, true},
        {"10", 10, Comparison::Less, false},     {"25", 10, Comparison::Less, false},
        {"", 0, Comparison::Equal, true},        {"abc", 0, Comparison::Equal, true},
        {"12 cm", 12, Comparison::Equal, true},  {"-3", -2.5, Comparison::Less, true},
        {"25", 10, Comparison::Greater, true},   {"abc", 0, Comparison::Greater, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortHeaderSelected(c.header, c.typed, c.mode), c.selected)
            << c.header << " / " << c.typed << " / " << static_cast<int>(c.mode);
}

TEST(ShortHeaderSelection, AHeaderComparesWithATextByteByByte) {
    struct Case {
        const char* header;
        const char* typed;
        Comparison mode;
        bool selected;
    };
    // The first differing byte decides, so "100" comes before "25", and a text that runs out first
    // is the lesser one. Capitals sort before small letters, which puts "B" before "a".
    const Case cases[] = {
        {"100", "25", Comparison::Less, true},  {"2", "25", Comparison::Less, true},
        {"3", "25", Comparison::Less, false},   {"25", "25", Comparison::Less, false},
        {"b", "a", Comparison::Greater, true},  {"ab", "a", Comparison::Greater, true},
        {"B", "a", Comparison::Greater, false}, {"A", "a", Comparison::Greater, false},
        {"abc", "Abc", Comparison::Equal, false}, {"abc", "", Comparison::Greater, true},
        {"\xC8" "ech", "Z", Comparison::Greater, true},  // codes above 127 sort after ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortHeaderSelected(c.header, std::string_view(c.typed), c.mode), c.selected)
            << c.header << " / " << c.typed << " / " << static_cast<int>(c.mode);
}

}  // namespace
}  // namespace kavro
