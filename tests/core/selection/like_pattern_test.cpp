/*
 * Compiles wildcard patterns and matches them against whole texts, with case and byte values taken
 * as they are. Compiling can fail and then gives an empty optional, so the result has to be tested
 * before it is used for matching.
 */
#include "core/selection/like_pattern.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(LikePattern, MatchesTheWholeTextByTheRules) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // In "xaybzb" the second star must pass over the first "b" and take "ybz", so that the final
    // "b" ends the text. A class, negated or not, consumes one character, so "[!A]*" fails on an
    // empty text. A hyphen at the edge of a class stands for itself.
    const Case cases[] = {
        {"Querc*", "Quercetum", true},      {"Querc", "Quercetum", false},  {"*etum", "Quercetum", true},
        {"*", "", true},                    {"", "", true},                 {"", "a", false},
        {"?", "a", true},                   {"?", "", false},               {"Q?erc*", "Quercetum", true},
        {"1#", "12", true},                 {"1#", "19", true},             {"1#", "1a", false},
        {"1#", "123", false},               {"[a-z]", "q", true},           {"[a-z]", "Q", false},
        {"[!A]*", "Bromion", true},         {"[!A]*", "Arrhenatherion", false}, {"[!A]*", "", false},
        {"[*]x", "*x", true},               {"[*]x", "ax", false},          {"[?]", "?", true},
        {"[#]", "#", true},                 {"[#]", "1", false},            {"[[]", "[", true},
        {"[a-]", "-", true},                {"[-a]", "-", true},            {"[abc]", "b", true},
        {"*a*b", "xaybzb", true},           {"*a*b", "xaybz", false},       {"quercetum", "Quercetum", false},
        {"[\xC8-\xCF]*", "\xC8\x65\x63hy", true},  // bytes compare by their codes: "Čechy"
    };
    for (const Case& c : cases) {
        const auto p = LikePattern::compile(c.pattern);
        ASSERT_TRUE(p.has_value()) << c.pattern;
        EXPECT_EQ(p->matches(c.text), c.matches) << c.pattern << " / " << c.text;
    }
}

TEST(LikePattern, AnUnclosedBracketIsNoPattern) {
    for (const char* bad : {"[", "ab[c", "[a-z", "*[!"}) EXPECT_FALSE(LikePattern::compile(bad).has_value()) << bad;
    // A closing bracket with no opening one is an ordinary character.
    EXPECT_TRUE(LikePattern::compile("a]").has_value());
}

}  // namespace
}  // namespace kavro
