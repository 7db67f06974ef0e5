/*
 * Turns a parsed query into a bitmap of the relevés that satisfy it, and helps compose query text
 * from the table's group names. A term becomes the bitmap of its row's cells, and the operators
 * then combine whole bitmaps, so the cells are read per term rather than per relevé. Rows and
 * relevés count from 1. Row 0, which findTermRow returns for an unknown name, gives an empty
 * bitmap.
 */
#include "core/queries/query_selection.h"

#include <algorithm>
#include <utility>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

using Words = std::vector<std::uint64_t>;

Words termMarks(const Table& table, const QueryTerm& term, std::int32_t row, std::size_t wordCount) {
    Words words(wordCount, 0);
    if (row < 1) return words;
    const std::int32_t id = table.speciesRecords[static_cast<std::size_t>(row)].id;
    if (id < 1 || static_cast<std::size_t>(id) >= table.speciesOccurrences.size()) return words;
    const std::string& s = table.speciesOccurrences[static_cast<std::size_t>(id)];
    const bool group = term.group();
    // The stored cover is compared with the threshold plus 160: threshold 5 gives 165, so a cell
    // of 166 holds and one of 165 does not. Group terms skip the test, as the presence of a cell
    // is enough.
    const int limit = 160 + term.threshold;
    for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
        const std::int32_t releve = packedCellAt(s, p).number;
        if (releve < 1 || releve > table.releveCount) continue;
        if (!group && static_cast<int>(packedCellAt(s, p).cover) <= limit) continue;
        // Relevé 70 sets bit 6 of word 1, the layout ReleveMarks::test reads.
        words[static_cast<std::size_t>(releve) >> 6] |= std::uint64_t{1} << (static_cast<unsigned>(releve) & 63u);
    }
    return words;
}

// Recurses down to the terms and combines on the way back. The node must be a valid index, so the
// caller deals with an empty tree first.
Words evaluate(const Table& table, const QueryTokens& tokens, const ParsedQuery& query,
               const std::vector<std::int32_t>& rows, int node, std::size_t wordCount) {
    const QueryNode& n = query.nodes[static_cast<std::size_t>(node)];
    if (n.kind == QueryTokenKind::Term)
        return termMarks(table, tokens.terms[static_cast<std::size_t>(n.term)], rows[static_cast<std::size_t>(n.term)],
                         wordCount);
    Words left = evaluate(table, tokens, query, rows, n.left, wordCount);
    const Words right = evaluate(table, tokens, query, rows, n.right, wordCount);
    for (std::size_t w = 0; w < wordCount; ++w) {
        // NOT takes two operands: left without right. The complement also sets bits beyond the
        // last relevé, but those are clear in left and stay so.
        if (n.kind == QueryTokenKind::And)
            left[w] &= right[w];
        else if (n.kind == QueryTokenKind::Or)
            left[w] |= right[w];
        else
            left[w] &= ~right[w];
    }
    return left;
}

}  // namespace

std::int32_t findTermRow(const Table& table, std::string_view name) {
    auto trimmed = [](std::string_view text) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::string_view();
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    // Trimming removes blanks only, and the comparison is by exact bytes, so letter case counts.
    const std::string_view wanted = trimmed(name);
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r)
        if (trimmed(table.speciesRecords[static_cast<std::size_t>(r)].name) == wanted) return r;
    return 0;
}

ReleveMarks relevesMatchingQuery(const Table& table, const QueryTokens& tokens, const ParsedQuery& query,
                                 const std::vector<std::int32_t>& termRows) {
    // IDs run up to releveCount itself, hence the extra word: 128 relevés need bit 128, which lies
    // in the third word.
    const std::size_t wordCount = static_cast<std::size_t>(table.releveCount) / 64 + 1;
    ReleveMarks marks;
    if (query.root < 0) {
        marks.words.assign(wordCount, 0);
        return marks;
    }
    marks.words = evaluate(table, tokens, query, termRows, query.root, wordCount);
    return marks;
}

std::vector<std::string> groupRowEntries(const Table& table) {
    std::vector<std::string> entries;
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r) {
        const std::string& name = table.speciesRecords[static_cast<std::size_t>(r)].name;
        // "### Trees" is listed as "Trees". The size test matters for a bare "###", where
        // substr(4) would throw.
        if (name.compare(0, 3, "###") == 0) entries.push_back(name.size() > 4 ? name.substr(4) : std::string());
    }
    // The list's order ignores letter case; names equal but for case keep their byte order.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(entries.size());
    // The upper-case key is complete before the pair takes over the string, since std::move by
    // itself moves nothing.
    for (std::string& e : entries) keyed.emplace_back(toUpperCp1250(e), std::move(e));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
    return entries;
}

QueryEdit insertQueryWord(std::string_view text, std::size_t position, std::string_view word) {
    const std::size_t at = std::min(position, text.size());
    QueryEdit edit;
    edit.text.reserve(text.size() + word.size());
    edit.text.append(text.substr(0, at)).append(word).append(text.substr(at));
    edit.position = position + word.size();
    return edit;
}

// Puts back the "### " that groupRowEntries took off, so the new term is read as a group term.
std::string appendGroupTerm(std::string_view text, std::string_view entry) {
    return std::string(text) + "<### " + trim(entry) + ">";
}

}  // namespace kavro
