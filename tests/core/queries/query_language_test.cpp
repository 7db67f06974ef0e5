/*
 * Drives query texts through the tokenizer, the parser and the evaluator and checks the result of
 * each stage. A text becomes tokens holding terms with a name and a threshold, the parser builds
 * nodes from the tokens or returns a fault with its level, and evaluation starts at the root and
 * asks a callback about a term by its index. That index refers to the token list, so the tokens
 * must stay alive beside the parsed query. Other tests pin the size limits, the effect of the
 * grammar options and the table that lists items by bracket level.
 */
#include "core/queries/query_language.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kavro {
namespace {

// Evaluates a text with the named terms present.
bool holds(const std::string& text, const std::set<std::string>& present, const QueryGrammar& grammar = {}) {
    const QueryTokens tokens = tokenizeQuery(text);
    const ParsedQuery q = parseQuery(tokens, grammar);
    EXPECT_EQ(q.fault, QueryFault::None) << text;
    // The callback looks only at the name, so a threshold has no influence here: the terms with
    // UP10 and UP20 of one species are both true as soon as that species is in the set.
    return evaluateQueryNode(q, q.root, [&](int term) {
        return present.count(tokens.terms[static_cast<std::size_t>(term)].name) > 0;
    });
}

TEST(QueryLanguage, TermsAreReadWholeWithTheirThresholds) {
    struct Case {
        std::string text;
        std::string name;
        std::int32_t threshold;
    };
    // Inside the brackets UP counts only when exactly two characters follow it: "AUP.5" gives the
    // name "A", while "AUP1.5" and "Carex sp.UP5" stay whole. After the closing bracket one digit
    // and a dot also pass, as in "UP2.", and text that is no number gives 0.
    const std::vector<Case> cases = {
        {"<Sesleria albicansUP10>", "Sesleria albicans", 10},
        {"<Sesleria albicans>UP10", "Sesleria albicans", 10},
        {"<### NORTH AND SOUTH>", "### NORTH AND SOUTH", 0},
        {"<Carex (sect. UP)>", "Carex (sect. UP)", 0},
        {"<Carex sp.UP5>", "Carex sp.UP5", 0},
        {"<A>UP05", "A", 5},
        {"<A>UP2.", "A", 2},
        {"<A>UPxx", "A", 0},
        {"<AUP.5>", "A", 0},
        {"<AUP1.5>", "AUP1.5", 0},
        {"<UP20>", "", 20},
        {"<>UP20", "", 20},
        {"<UP2>", "UP2", 0},
        {"<Bell\xECla>", "Bell\xECla", 0},
    };
    for (const Case& c : cases) {
        const QueryTokens t = tokenizeQuery(c.text);
        ASSERT_EQ(t.terms.size(), 1u) << c.text;
        EXPECT_EQ(t.terms[0].name, c.name) << c.text;
        EXPECT_EQ(t.terms[0].threshold, c.threshold) << c.text;
    }
    // A group term must begin with "###" directly after the opening bracket; one blank before it
    // makes it an ordinary name.
    EXPECT_TRUE(tokenizeQuery("<### Stipa>").terms[0].group());
    EXPECT_FALSE(tokenizeQuery("< ### Stipa>").terms[0].group());
}

TEST(QueryLanguage, ExampleQueryEvaluatesAsItsBooleanMeaning) {
    const std::string q =
        "(((<### Koeleria macrantha>OR<### Stachys recta>)OR<### Stipa capillata>)AND((<### Sesleria albicans>AND<"
        "Sesleria albicansUP10>)OR<Sesleria albicansUP20>))NOT(<### Festuca pallens>OR<### Asplenium cuneifolium>)";
    // The group "### Sesleria albicans" is absent, so the inner AND is false and the UP20 operand
    // alone makes the right side true.
    EXPECT_TRUE(holds(q, {"### Stipa capillata", "Sesleria albicans"}));
    EXPECT_FALSE(holds(q, {"### Stipa capillata", "Sesleria albicans", "### Festuca pallens"}));
    // The left OR is true through Stipa, but both Sesleria alternatives are false, so the AND
    // fails.
    EXPECT_FALSE(holds(q, {"### Stipa capillata"}));
    EXPECT_TRUE(holds(q, {"### Koeleria macrantha", "### Sesleria albicans", "Sesleria albicans"}));
}

TEST(QueryLanguage, BracketKindsAreInterchangeableAndOperatorsAreBinary) {
    // The bracket opened by "(" is closed by "]", which must not disturb the grouping: with B and
    // C the OR is true, with A and B the AND lacks C.
    EXPECT_TRUE(holds("(<A>OR<B>]AND<C>", {"B", "C"}));
    EXPECT_FALSE(holds("(<A>OR<B>]AND<C>", {"A", "B"}));
    // NOT stands between two operands and means "the left one without the right one".
    EXPECT_TRUE(holds("<A>NOT<B>", {"A"}));
    EXPECT_FALSE(holds("<A>NOT<B>", {"A", "B"}));
    EXPECT_TRUE(holds("(<A> OR <B>) AND [<C> OR {<D> AND <E>}]", {"B", "D", "E"}));
    EXPECT_TRUE(holds("((<A>AND<B>)OR(<C>AND<D>))", {"C", "D"}));
}

TEST(QueryLanguage, TextsOutsideTheGrammarAreRefused) {
    struct Case {
        std::string text;
        QueryFault fault;
        int level;
    };
    // The level is the bracket depth at which the structure fails: "(<A>)AND<B>" fails at 1
    // because a bracket must hold an operation, not a lone term. Faults of bracket balance and of
    // unclosed terms report level 0. The text ")<A>AND<B>(" has as many opening as closing
    // brackets, so only the running depth reveals it.
    const std::vector<Case> cases = {
        {"(<A>)AND(<B><C>OR<D><E>)", QueryFault::Structure, 1},
        {"(<A>)AND(<B>OR<C>)", QueryFault::Structure, 1},
        {"<A>OR<B>OR<C>", QueryFault::Structure, 0},
        {"<A>and<B>", QueryFault::Structure, 0},
        {"NOT<B>", QueryFault::Structure, 0},
        {"<A>AND<B>AND<C>", QueryFault::Structure, 0},
        {"<A>AND<B>OR<C>AND<D>", QueryFault::Structure, 0},
        {"(<A>)AND<B>", QueryFault::Structure, 1},
        {"()AND<B>", QueryFault::Structure, 1},
        {")<A>AND<B>(", QueryFault::DepthBelowZero, 0},
        {"<A>OR<B>)", QueryFault::DepthBelowZero, 0},
        {"(<A>OR<B>", QueryFault::Unbalanced, 0},
        {"<A>OR<B", QueryFault::UnclosedTerm, 0},
        {"<A>>OR<B>", QueryFault::UnclosedTerm, 0},
    };
    for (const Case& c : cases) {
        const ParsedQuery q = parseQuery(tokenizeQuery(c.text), {});
        EXPECT_EQ(q.fault, c.fault) << c.text;
        EXPECT_EQ(q.faultLevel, c.level) << c.text;
        // A refused query has no root node, and -1 marks that.
        EXPECT_EQ(q.root, -1) << c.text;
    }
}

TEST(QueryLanguage, TopBracketsFollowTheLanguage) {
    // The two options act only on brackets around the whole text. This grammar refuses a bracketed
    // operation that the default one accepts and takes a bracketed single term that the default
    // one refuses, but with one pair of brackets, not two.
    const QueryGrammar formula{.bracketedTopOperation = false, .bracketedTopTerm = true};
    EXPECT_EQ(parseQuery(tokenizeQuery("(<A>AND<B>)"), formula).fault, QueryFault::Structure);
    EXPECT_TRUE(holds("(<A>)", {"A"}, formula));
    EXPECT_FALSE(holds("(<A>)", {"B"}, formula));
    EXPECT_EQ(parseQuery(tokenizeQuery("(<A>)"), {}).fault, QueryFault::Structure);
    EXPECT_EQ(parseQuery(tokenizeQuery("((<A>))"), formula).fault, QueryFault::Structure);
}

TEST(QueryLanguage, LimitsAreRefusedNotEvaluated) {
    // The text has 21 nested brackets but only 23 terms, so depth is the limit it meets. The same
    // shape with 20 brackets below is accepted, which fixes the boundary.
    std::string deep = "<X>AND";
    for (int i = 0; i < 21; ++i) deep += "(<A" + std::to_string(i) + ">AND";
    deep += "<Z>";
    for (int i = 0; i < 21; ++i) deep += ")";
    EXPECT_EQ(parseQuery(tokenizeQuery(deep), {}).fault, QueryFault::TooDeep);

    std::string ok20 = "<X>AND";
    for (int i = 0; i < 20; ++i) ok20 += "(<A" + std::to_string(i) + ">AND";
    ok20 += "<Z>";
    for (int i = 0; i < 20; ++i) ok20 += ")";
    EXPECT_EQ(parseQuery(tokenizeQuery(ok20), {}).fault, QueryFault::None);

    // 151 terms in a valid chain.
    std::string many = "<T0>";
    // Each round adds a bracket pair as well, so the chain is also 150 levels deep. The expected
    // fault shows that the number of terms is judged ahead of the depth.
    for (int i = 1; i <= 150; ++i) many = "(" + many + "OR<T" + std::to_string(i) + ">)";
    EXPECT_EQ(parseQuery(tokenizeQuery(many), {}).fault, QueryFault::TooManyTerms);

    // 152 items on the top level.
    std::string flat;
    // 76 terms and 76 operators make the 152 items. The trailing OR is a structural error too, yet
    // the item limit is reported first.
    for (int i = 0; i < 76; ++i) flat += "<A>OR";
    EXPECT_EQ(parseQuery(tokenizeQuery(flat), {}).fault, QueryFault::TooManyLevelItems);
}

TEST(QueryLanguage, ALevelMayHoldTheMaximumOfItems) {
    // A chain of terms and "OR" is outside the grammar; only its length decides which fault.
    struct Case {
        int items;
        bool bracketed;
        QueryFault fault;
    };
    // At the maximum the parser still gets as far as the grammar and reports Structure; one item
    // more stops it earlier. The bracketed rows move the chain to level 1, where the same limit
    // holds although the top level has a single item.
    const Case cases[] = {
        {kMaxQueryLevelItems, false, QueryFault::Structure},
        {kMaxQueryLevelItems + 1, false, QueryFault::TooManyLevelItems},
        {kMaxQueryLevelItems, true, QueryFault::Structure},
        {kMaxQueryLevelItems + 1, true, QueryFault::TooManyLevelItems},
    };
    for (const Case& c : cases) {
        std::string chain;
        for (int i = 0; i < c.items; ++i) chain += i % 2 == 0 ? "<A>" : "OR";
        if (c.bracketed) chain = "(" + chain + ")";
        EXPECT_EQ(parseQuery(tokenizeQuery(chain), {}).fault, c.fault) << c.items << " " << c.bracketed;
    }
}

TEST(QueryLanguage, LevelTableListsItemsPerLevel) {
    // Terms are numbered B1, B2 and so on in text order across all levels, and "#" takes the place
    // of a bracket whose content is listed one level deeper. Here B4 is <D>, the right operand of
    // NOT.
    const auto levels = queryLevelTable(tokenizeQuery("((<A>OR<B>)OR<C>)NOT<D>"));
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], (std::vector<std::string>{"#", "NOT", "B4"}));
    EXPECT_EQ(levels[1], (std::vector<std::string>{"#", "OR", "B3"}));
    EXPECT_EQ(levels[2], (std::vector<std::string>{"B1", "OR", "B2"}));
}

}  // namespace
}  // namespace kavro
