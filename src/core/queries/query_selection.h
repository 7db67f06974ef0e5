#pragma once
// Evaluation of a relevé selection query on the table: which relevés hold
// it. Group terms hold where their group row has a cell, species terms where
// the species' cover exceeds the term's threshold.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/queries/query_language.h"

namespace kavro {

struct Table;

// The first shown row whose name, trimmed, equals the trimmed name; 0 when none.
std::int32_t findTermRow(const Table& table, std::string_view name);

// Marks by relevé ID, one bit each (bit r of word r / 64).
struct ReleveMarks {
    std::vector<std::uint64_t> words;
    bool test(std::int32_t id) const {
        return (words[static_cast<std::size_t>(id) >> 6] >> (static_cast<unsigned>(id) & 63u)) & 1u;
    }
};

// The relevés (by ID) that satisfy the parsed query; termRows[k] is the row
// of term k. One pass over each term row's cells, then word-wise operations.
ReleveMarks relevesMatchingQuery(const Table& table, const QueryTokens& tokens, const ParsedQuery& query,
                                 const std::vector<std::int32_t>& termRows);

// The group rows' names for the selection dialog's list: shown rows whose
// name begins "###", the first four characters taken off, sorted without
// regard to letter case.
std::vector<std::string> groupRowEntries(const Table& table);

// Inserting a word at the insertion place: the new text and place.
struct QueryEdit {
    std::string text;
    std::size_t position = 0;
};
QueryEdit insertQueryWord(std::string_view text, std::size_t position, std::string_view word);
// A list entry appended as a group term "<### entry>" (entry trimmed).
std::string appendGroupTerm(std::string_view text, std::string_view entry);

}  // namespace kavro
