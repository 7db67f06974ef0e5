/*
 * Turns a query such as (<A>OR<B>)AND<C> into tokens and then into a tree of nodes that refer to
 * the terms by index. tokenizeQuery() does not refuse a text: it counts unclosed and stray angle
 * brackets, and parseQuery() turns those counts into a fault. parseQuery() checks balance and
 * limits before the Parser runs, since the recursive descent relies on both. A caller needs the
 * tokens as well as the tree, because names and thresholds stay in the terms.
 */
#include "core/queries/query_language.h"

#include <algorithm>
#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

namespace {

bool isOpening(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClosing(char c) { return c == ')' || c == ']' || c == '}'; }

bool startsWith(std::string_view text, std::size_t at, std::string_view word) {
    return text.size() >= at + word.size() && text.compare(at, word.size(), word) == 0;
}

const char* operatorWord(QueryTokenKind kind) {
    switch (kind) {
        case QueryTokenKind::And:
            return "AND";
        case QueryTokenKind::Or:
            return "OR";
        case QueryTokenKind::Not:
            return "NOT";
        default:
            return "";
    }
}


// Recursive descent over balanced tokens of bounded depth.
class Parser {
public:
    Parser(const QueryTokens& tokens, const QueryGrammar& grammar, ParsedQuery& out)
        : tokens_(tokens.tokens), grammar_(grammar), out_(out) {}

    void run() {
        const Sequence top = sequence(0);
        // An empty query is no structure fault; its root keeps the value it started with.
        if (top.shape == Shape::Empty) return;
        if (structureFault_) return;
        out_.root = top.node;
    }

    bool structureFault() const { return structureFault_; }

private:
    // Bad marks a sequence whose fault is already noted, so the enclosing bracket does not report
    // it again.
    enum class Shape { Empty, SingleTerm, SingleBracket, Operation, Bad };
    struct Sequence {
        Shape shape = Shape::Empty;
        int node = -1;
    };
    struct Item {
        bool operand = false;
        QueryTokenKind op = QueryTokenKind::Term;
        int node = -1;
        bool bracket = false;
        bool bracketHoldsTerm = false;       // "(<A>)"
        bool bracketHoldsOperation = false;  // "(<A>OR<B>)"
    };

    // Keeps the deepest level: faults at levels 1, 3 and 2 leave 3.
    void fault(int level) {
        if (!structureFault_ || level > out_.faultLevel) out_.faultLevel = level;
        structureFault_ = true;
    }

    int addNode(QueryNode node) {
        out_.nodes.push_back(node);
        return static_cast<int>(out_.nodes.size()) - 1;
    }

    // A sequence is one operand, or operand, operator, operand. There is no precedence, so
    // <A>AND<B>OR<C> with its five items is a fault and needs a bracket around one pair, and NOT
    // stands between two operands like AND and OR. Children are added before their parent, so a
    // node's operands have lower indexes.
    Sequence sequence(int level) {
        std::vector<Item> items;
        while (pos_ < tokens_.size() && tokens_[pos_].kind != QueryTokenKind::Close) {
            const QueryToken& t = tokens_[pos_];
            Item item;
            if (t.kind == QueryTokenKind::Term) {
                item.operand = true;
                item.node = addNode({QueryTokenKind::Term, t.term, -1, -1});
                ++pos_;
            } else if (t.kind == QueryTokenKind::Open) {
                ++pos_;
                const Sequence inner = sequence(level + 1);
                ++pos_;  // its closing bracket: the tokens are balanced
                item.operand = true;
                item.bracket = true;
                item.node = inner.node;
                // Apart from an operation or a single term, a well-formed bracket can hold nothing
                // or just another bracket, as in ((<A>)); both are faults.
                if (inner.shape == Shape::Operation)
                    item.bracketHoldsOperation = true;
                else if (inner.shape == Shape::SingleTerm)
                    item.bracketHoldsTerm = true;
                else if (inner.shape != Shape::Bad)
                    fault(level + 1);
            } else {
                item.op = t.kind;
                ++pos_;
            }
            items.push_back(item);
        }
        const bool alone = items.size() == 1;
        // A bracket around a single term passes only as the whole query and when the grammar
        // allows it, so (<A>)AND<B> is a fault. A bracketed operation is refused only as the whole
        // query, and then only by a grammar that disallows it; inside a longer query it is the
        // normal form.
        for (const Item& item : items) {
            if (!item.bracket) continue;
            const bool topAlone = level == 0 && alone;
            if (item.bracketHoldsTerm && !(topAlone && grammar_.bracketedTopTerm)) fault(level + 1);
            if (item.bracketHoldsOperation && topAlone && !grammar_.bracketedTopOperation) fault(level + 1);
        }
        Sequence result;
        if (items.empty()) return result;
        if (alone && items[0].operand) {
            result.shape = items[0].bracket ? Shape::SingleBracket : Shape::SingleTerm;
            result.node = items[0].node;
            return result;
        }
        if (items.size() == 3 && items[0].operand && !items[1].operand && items[2].operand) {
            result.shape = Shape::Operation;
            result.node = addNode({items[1].op, 0, items[0].node, items[2].node});
            return result;
        }
        fault(level);
        result.shape = Shape::Bad;
        return result;
    }

    const std::vector<QueryToken>& tokens_;
    const QueryGrammar& grammar_;
    ParsedQuery& out_;
    std::size_t pos_ = 0;
    bool structureFault_ = false;
};

}  // namespace

std::int32_t thresholdOf(std::string_view twoCharacters) {
    const double value = readLeadingNumber(twoCharacters);
    return static_cast<std::int32_t>(roundHalfEven(value));
}

QueryTokens tokenizeQuery(std::string_view text) {
    QueryTokens out;
    for (const char c : text) out.angleBalance += c == '<' ? 1 : c == '>' ? -1 : 0;
    std::size_t i = 0;
    // Characters outside angle brackets that start no bracket, operator or term are skipped, and
    // the operator words need no blanks around them.
    while (i < text.size()) {
        const char c = text[i];
        if (isOpening(c)) {
            out.tokens.push_back({QueryTokenKind::Open, 0});
            ++i;
        } else if (isClosing(c)) {
            out.tokens.push_back({QueryTokenKind::Close, 0});
            ++i;
        } else if (c == '<') {
            const std::size_t end = text.find('>', i + 1);
            QueryTerm term;
            if (end == std::string_view::npos) {
                term.name = std::string(text.substr(i + 1));
                ++out.unclosedTerms;
                i = text.size();
            } else {
                term.name = std::string(text.substr(i + 1, end - i - 1));
                i = end + 1;
                const std::size_t n = term.name.size();
                // A threshold may stand inside the term or right after it, and the later one wins:
                // <AUP10>UP25 first gives name A with 10, then 25.
                if (n >= 4 && term.name.compare(n - 4, 2, "UP") == 0) {
                    term.threshold = thresholdOf(std::string_view(term.name).substr(n - 2));
                    term.name.resize(n - 4);
                }
                if (startsWith(text, i, "UP") && i + 4 <= text.size()) {
                    term.threshold = thresholdOf(text.substr(i + 2, 2));
                    i += 4;
                }
            }
            out.tokens.push_back({QueryTokenKind::Term, static_cast<int>(out.terms.size())});
            out.terms.push_back(std::move(term));
        } else if (c == '>') {
            ++out.strayCloseAngles;
            ++i;
        } else if (startsWith(text, i, "AND")) {
            out.tokens.push_back({QueryTokenKind::And, 0});
            i += 3;
        } else if (startsWith(text, i, "NOT")) {
            out.tokens.push_back({QueryTokenKind::Not, 0});
            i += 3;
        } else if (startsWith(text, i, "OR")) {
            out.tokens.push_back({QueryTokenKind::Or, 0});
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// For (<A>OR<B>)AND<C> level 0 holds #, AND, B3 and level 1 holds B1, OR, B2: a bracket is one
// item in the level around it.
std::vector<std::vector<std::string>> queryLevelTable(const QueryTokens& tokens) {
    std::vector<std::vector<std::string>> levels;
    int level = 0;
    auto append = [&](std::string item) {
        if (level < 0) return;
        if (levels.size() <= static_cast<std::size_t>(level)) levels.resize(static_cast<std::size_t>(level) + 1);
        levels[static_cast<std::size_t>(level)].push_back(std::move(item));
    };
    for (const QueryToken& t : tokens.tokens) {
        switch (t.kind) {
            case QueryTokenKind::Close:
                --level;
                break;
            case QueryTokenKind::Open:
                append("#");
                ++level;
                break;
            case QueryTokenKind::Term:
                append("B" + std::to_string(t.term + 1));
                break;
            default:
                append(operatorWord(t.kind));
        }
    }
    return levels;
}

ParsedQuery parseQuery(const QueryTokens& tokens, const QueryGrammar& grammar) {
    ParsedQuery out;
    if (tokens.unclosedTerms > 0 || tokens.strayCloseAngles > 0) {
        out.fault = QueryFault::UnclosedTerm;
        return out;
    }
    int depth = 0;
    int deepest = 0;
    for (const QueryToken& t : tokens.tokens) {
        // Checked at every closing bracket and not just at the end, since )<A>( would also come
        // out at 0.
        if (t.kind == QueryTokenKind::Close && --depth < 0) {
            out.fault = QueryFault::DepthBelowZero;
            return out;
        }
        if (t.kind == QueryTokenKind::Open) deepest = std::max(deepest, ++depth);
    }
    if (depth != 0) {
        out.fault = QueryFault::Unbalanced;
        return out;
    }
    if (static_cast<int>(tokens.terms.size()) > kMaxQueryTerms) {
        out.fault = QueryFault::TooManyTerms;
        return out;
    }
    if (deepest > kMaxQueryDepth) {
        out.fault = QueryFault::TooDeep;
        return out;
    }
    for (const auto& level : queryLevelTable(tokens))
        if (static_cast<int>(level.size()) > kMaxQueryLevelItems) {
            out.fault = QueryFault::TooManyLevelItems;
            return out;
        }
    // Here the tokens are balanced, so the parser can step over a closing bracket after each inner
    // sequence and its top sequence reaches the end; the depth limit bounds its recursion.
    Parser parser(tokens, grammar, out);
    parser.run();
    // Nodes added before the fault stay in the list; the root of -1 marks that they form no tree
    // to evaluate.
    if (parser.structureFault()) {
        out.fault = QueryFault::Structure;
        out.root = -1;
    }
    return out;
}

}  // namespace kavro
