/*
 * Turns a typed relevé query into a change of column colours, and lays a query out as a tree for
 * reading. The text is first split into tokens; the tests on those tokens, the lookup of the names
 * in the table and the parse then follow one another, and the first that fails ends the run with
 * false. Matching and colouring come last, so a refused query leaves the table and its undo backup
 * as they were. The helpers above the commands hold the bracket tests, the level listing for
 * structure faults and the colouring step with its backup.
 */
#include "core/app/queries/query_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/queries/query_language.h"
#include "core/queries/query_selection.h"
#include "core/queries/query_view.h"

namespace kavro {

namespace {

constexpr const char* kSyntaxError = "SYNTAX ERROR";

void syntaxError(Platform& platform, const std::string& text) {
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, kSyntaxError);
}

// The highest layer may not stand in brackets: at least one bracket level
// and no fewer operators than levels is refused.
bool countTestPasses(const QueryTokens& tokens) {
    // Brackets that enclose the whole query add a level without an operator outside them, which
    // this comparison catches. One bracketed pair of terms with a single operator gives deepest 1
    // and operators 1 and is refused; joined to a third term outside the brackets it has 2
    // operators and passes. A query without brackets has deepest 0 and passes whatever its
    // operators.
    int depth = 0;
    int deepest = 0;
    int operators = 0;
    for (const QueryToken& t : tokens.tokens) {
        if (t.kind == QueryTokenKind::Close) --depth;
        if (t.kind == QueryTokenKind::Open) ++depth;
        if (t.kind == QueryTokenKind::And || t.kind == QueryTokenKind::Or || t.kind == QueryTokenKind::Not)
            ++operators;
        deepest = std::max(deepest, depth);
    }
    return !(deepest >= 1 && deepest >= operators);
}

// The balance of brackets and angle brackets; a closing bracket before its
// opening one counts as more closing brackets.
bool balanceTestPasses(const QueryTokens& tokens, Platform& platform) {
    // The final depth alone can't show a wrong order, so belowZero remembers any dip under zero on
    // the way. Closing then opening runs 0, -1, 0: the total balances, yet the query is refused.
    int depth = 0;
    bool belowZero = false;
    for (const QueryToken& t : tokens.tokens) {
        // The decrement happens on every closing bracket, since |= evaluates its right side even
        // when belowZero is already true.
        if (t.kind == QueryTokenKind::Close) belowZero |= --depth < 0;
        if (t.kind == QueryTokenKind::Open) ++depth;
    }
    bool passes = true;
    if (depth > 0) {
        syntaxError(platform, "No of parenthesis \xB4(\xB4 is higher then \xB4)\xB4!!!");
        passes = false;
    }
    if (depth < 0 || (depth == 0 && belowZero)) {
        syntaxError(platform, "No of parenthesis \xB4(\xB4 is lower then \xB4)\xB4!!!");
        passes = false;
    }
    // Angle brackets are judged apart from the round ones, so one query can bring two messages
    // before false is returned.
    if (tokens.angleBalance > 0) {
        syntaxError(platform, "No of parenthesis \xB4<\xB4 is higher then \xB4>\xB4!!!");
        passes = false;
    }
    if (tokens.angleBalance < 0) {
        syntaxError(platform, "No of parenthesis \xB4<\xB4 is lower then \xB4>\xB4!!!");
        passes = false;
    }
    return passes;
}

// Levels 1 to 20, positions 1 to 20 each, as the structure message lists them.
std::string levelTableList(const QueryTokens& tokens) {
    // The inner lists can be shorter than the printed grid; a missing position prints its leading
    // blank alone, so the message keeps its fixed number of lines. Level 0 of the table is not
    // printed.
    const auto levels = queryLevelTable(tokens);
    std::string list;
    for (std::size_t level = 1; level <= static_cast<std::size_t>(kMaxQueryDepth); ++level) {
        for (std::size_t pos = 0; pos < 20; ++pos) {
            list += ' ';
            if (level < levels.size() && pos < levels[level].size()) list += levels[level][pos];
        }
        list += '\n';
    }
    return list;
}

// Only the colours of the marked columns change: their old colours are the
// whole undo backup, taken before any changes.
void colourReleves(AppState& state, const ReleveMarks& marks, int colourIndex) {
    Table& t = state.table;
    // The index is used unchecked here; the caller clamps it to 0..7. The entry carries the colour
    // value and its index together, and both must be set for a column.
    const ColourEntry colour{colourPalette()[static_cast<std::size_t>(colourIndex)].releveColour, colourIndex};
    std::vector<std::int32_t> columns;
    // One pass does two jobs: it brings the map from relevé id to column up to date and gathers
    // the columns to recolour. An id outside the map is skipped for both, so such a column keeps
    // its colour.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        if (id < 1 || static_cast<std::size_t>(id) >= t.releveColumnById.size()) continue;
        // Written only where it differs: a million columns mostly agree already.
        if (t.releveColumnById[static_cast<std::size_t>(id)] != c) t.releveColumnById[static_cast<std::size_t>(id)] = c;
        // Marks are looked up by relevé id, colours by column. Columns that already have the
        // colour are left out, which keeps them out of the backup too.
        if (marks.test(id) && t.releveColours[static_cast<std::size_t>(c)] != colour) columns.push_back(c);
    }
    // Must come before the loop below, which overwrites the colours the backup has to hold.
    takeReleveColourBackup(state, columns);
    for (const std::int32_t c : columns) t.releveColours[static_cast<std::size_t>(c)] = colour;
}

}  // namespace

GuiRequest openGroupAggregation(AppState& state, Platform&) {
    // The call is a toggle, so the check is what makes it work one way: names without prefixes
    // stay without them.
    if (state.menus.highlightMarksChecked) toggleMarkPrefixes(state);
    return GuiRequest{.dialog = "ReleveSelectionDialog"};
}

// The order of the tests matters: each later step relies on the earlier ones, and the user sees
// the message of the first failing one.
bool makeReleveSelection(AppState& state, Platform& platform, const ReleveSelectionParams& params) {
    const Table& t = state.table;
    if (t.releveCount < 1) return false;
    const QueryTokens tokens = tokenizeQuery(params.query);
    if (!countTestPasses(tokens)) {
        syntaxError(platform, "Too many parenthesis!!! The highest layer of hierarchy needn't have a parenthesis...");
        return false;
    }
    if (!balanceTestPasses(tokens, platform)) return false;
    if (tokens.unclosedTerms > 0 || tokens.strayCloseAngles > 0) {
        // Balanced in total, but a ">" stands before its "<".
        syntaxError(platform, "No of parenthesis \xB4<\xB4 is lower then \xB4>\xB4!!!");
        return false;
    }
    if (static_cast<int>(tokens.terms.size()) > kMaxQueryTerms) {
        syntaxError(platform, "Too many terms in the query (more than " + std::to_string(kMaxQueryTerms) + ")!!!");
        return false;
    }
    // rows runs parallel to tokens.terms: rows[i] is the table row of term i, and a name used
    // twice is looked up twice. Row 0 means not found, and the first missing name ends the run.
    std::vector<std::int32_t> rows;
    rows.reserve(tokens.terms.size());
    for (const QueryTerm& term : tokens.terms) {
        const std::int32_t row = findTermRow(t, term.name);
        if (row == 0) {
            platform.ui.messageBox("The name " + term.name + " was not found in the table!!!", MsgButtons::Ok,
                                   MsgIcon::Critical, "ERROR");
            return false;
        }
        rows.push_back(row);
    }
    const ParsedQuery query = parseQuery(tokens, QueryGrammar{});
    // A structure fault gives two messages, the faulty level first and then the listing of the
    // levels. The remaining faults return false without a message here.
    switch (query.fault) {
        case QueryFault::None:
            break;
        case QueryFault::TooDeep:
            syntaxError(platform, "Too many layers of parenthesis (more than " + std::to_string(kMaxQueryDepth) +
                                      ")!!!");
            return false;
        case QueryFault::TooManyLevelItems:
            syntaxError(platform, "Too many items in one hierarchical layer (more than " +
                                      std::to_string(kMaxQueryLevelItems) + ")!!!");
            return false;
        case QueryFault::Structure:
            syntaxError(platform, "Operators must be segregated by ()!!! Error is in the " +
                                      std::to_string(query.faultLevel) + ". hierarchical layer.");
            platform.ui.messageBox(levelTableList(tokens));
            return false;
        default:
            // Balance and limits were told above.
            return false;
    }
    const ReleveMarks marks = relevesMatchingQuery(t, tokens, query, rows);
    colourReleves(state, marks, std::clamp(params.colourIndex, 0, 7));
    // Set even when no relevé matched or the matching ones already had the colour; true means the
    // query was carried out, not that something changed.
    state.tableModified = true;
    return true;
}

// The messages are shown before the lines are returned, one for each counted fault, and the lines
// come back even then. The explicit move is needed because a member of a local object is not moved
// out on return by itself.
std::vector<std::string> showQueryDefinition(AppState&, Platform& platform, const std::string& query) {
    QueryTreeView view = queryTreeView(query);
    for (int i = 0; i < view.faults; ++i) platform.ui.messageBox("The line is not correct!");
    return std::move(view.lines);
}

}  // namespace kavro
