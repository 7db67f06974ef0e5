#pragma once
// The Boolean language shared by the relevé selection queries and the
// expert file's group formulas: terms "<name>" (a name beginning "###" is a
// species group), an optional cover threshold "UP" + two characters, the
// operators AND, OR, NOT and three interchangeable kinds of bracket. Each
// bracket pair holds exactly one operation; there is no precedence.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// Limits of one query or formula line.
inline constexpr int kMaxQueryTerms = 150;
inline constexpr int kMaxQueryLevelItems = 150;
inline constexpr int kMaxQueryOperations = 150;
inline constexpr int kMaxQueryDepth = 20;  // bracket levels below the top

enum class QueryTokenKind { Term, Open, Close, And, Or, Not };

struct QueryTerm {
    std::string name;       // as written between "<" and ">", threshold taken out
    std::int32_t threshold = 0;
    // A group term: its name as typed begins with "###".
    bool group() const { return name.compare(0, 3, "###") == 0; }
};

struct QueryToken {
    QueryTokenKind kind = QueryTokenKind::Term;
    int term = 0;  // index into QueryTokens::terms for a term
};

struct QueryTokens {
    std::vector<QueryToken> tokens;
    std::vector<QueryTerm> terms;
    int unclosedTerms = 0;     // "<" without its ">" (the name ran to the end)
    int strayCloseAngles = 0;  // ">" outside any term
    int angleBalance = 0;      // all "<" less all ">" of the text, inside names too
};

// Reads the text into tokens. A name runs from "<" to the next ">" and is
// read whole, whatever words or brackets it holds; "UP" and the two
// characters after it are a threshold when they end the name or follow its
// ">" directly. Everything else outside names is passed over.
QueryTokens tokenizeQuery(std::string_view text);

// The threshold written as two characters: their leading number, rounded
// (halves to even); 0 when they do not begin with one.
std::int32_t thresholdOf(std::string_view twoCharacters);

// One node of an evaluation tree: a term, or an operation on two nodes.
struct QueryNode {
    QueryTokenKind kind = QueryTokenKind::Term;  // Term, And, Or or Not
    int term = 0;
    int left = -1;
    int right = -1;
};

enum class QueryFault {
    None,
    DepthBelowZero,   // a closing bracket before its opening bracket
    Unbalanced,       // brackets left open at the end
    UnclosedTerm,     // "<" without ">" or ">" without "<"
    TooManyTerms,
    TooManyLevelItems,
    TooDeep,          // brackets nested deeper than kMaxQueryDepth
    Structure,        // a bracket pair or the top that does not hold one operation
};

struct ParsedQuery {
    std::vector<QueryNode> nodes;
    int root = -1;  // -1: no term at all
    QueryFault fault = QueryFault::None;
    int faultLevel = 0;  // Structure: the deepest bracket level at fault
};

struct QueryGrammar {
    // The whole text may stand in one bracket pair around its operation.
    bool bracketedTopOperation = true;
    // The whole text may be one term in one bracket pair, "(<A>)".
    bool bracketedTopTerm = false;
};

// Builds the evaluation tree, or says why the tokens are outside the grammar.
ParsedQuery parseQuery(const QueryTokens& tokens, const QueryGrammar& grammar);

// Level table of the tokens: per bracket level the items in the order met,
// "#" for an opening bracket, "B" + term number (from 1) and the operator
// words. Levels below 0 are not kept.
std::vector<std::vector<std::string>> queryLevelTable(const QueryTokens& tokens);

// Evaluates the tree for one case, given whether each term holds.
template <class TermHolds>
bool evaluateQueryNode(const ParsedQuery& query, int node, const TermHolds& holds) {
    if (node < 0) return false;
    const QueryNode& n = query.nodes[static_cast<std::size_t>(node)];
    switch (n.kind) {
        case QueryTokenKind::Term:
            return holds(n.term);
        case QueryTokenKind::And:
            return evaluateQueryNode(query, n.left, holds) && evaluateQueryNode(query, n.right, holds);
        case QueryTokenKind::Or:
            return evaluateQueryNode(query, n.left, holds) || evaluateQueryNode(query, n.right, holds);
        case QueryTokenKind::Not:
            return evaluateQueryNode(query, n.left, holds) && !evaluateQueryNode(query, n.right, holds);
        default:
            return false;
    }
}

}  // namespace kavro
