/*
 * Fills species indicator codes from an Ellenberg table and looks up records by name for the
 * browse list. Both fill functions pass a finder to fillFrom, one over bytes in memory and one
 * over an opened file. fillFrom gathers the species IDs and lookup keys of the shown rows, runs
 * the finder once for all of them, and writes codes only after it has succeeded. IDs and keys
 * share one index, which leads from a found record back to the species it belongs to.
 */
#include "core/indicators/ellenberg_fill.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/editing/species_marks.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Takes off blanks only, not tabs or other white space. The result points into the characters of s
// and owns nothing, so it must not outlive them.
std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Compares bytes as unsigned, so a byte of 128 or more sorts after 'z' even where char is signed.
bool byteLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Two characters a value, blank-padded to the four of a code.
void copyValueCharacters(const char* values, std::array<IndicatorText, kIndicatorCount + 1>& codes) {
    // The stores below run across the borders of the array's elements, which is right only while
    // each code is exactly four bytes and there are six indicators after the unused index 0.
    static_assert(sizeof codes == sizeof(IndicatorText) * (kIndicatorCount + 1) && kIndicatorCount == 6);
#if defined(__SSE2__)
    // The six pairs spread to the 24 bytes of codes 1..6 in two stores.
    const __m128i blanks = _mm_set1_epi8(' ');
    // Eight bytes and then four are loaded, exactly the 12 value characters and nothing behind
    // them. Interleaving 16-bit units with blanks turns "7 x " into "7   x   ", so each pair lands
    // at the start of its own code.
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values));
    std::int32_t last;
    std::memcpy(&last, values + 8, 4);
    char* const to = codes[1].data();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(first, blanks));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm_unpacklo_epi16(_mm_cvtsi32_si128(last), blanks));
#else
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const char* v = values + (k - 1) * 2;
        codes[static_cast<std::size_t>(k)] = {v[0], v[1], ' ', ' '};
    }
#endif
}

}  // namespace

void copyEllenbergValues(const EllenbergRecord& record, std::array<IndicatorText, kIndicatorCount + 1>& codes) {
    // Only a record of full width has all 12 characters to load at once. A shorter one goes value
    // by value, and missing characters become blanks: "7" is stored as "7   ", an empty value as
    // four blanks.
    if (record.values.size() == kEllenbergValuesWidth) {
        copyValueCharacters(record.values.data(), codes);
        return;
    }
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const std::string_view v = record.value(k);
        codes[static_cast<std::size_t>(k)] = {v.size() > 0 ? v[0] : ' ', v.size() > 1 ? v[1] : ' ', ' ', ' '};
    }
}

namespace {

// The file read once in pieces; its open and reads are the program's own.
class FileSource final : public EllenbergSource {
public:
    explicit FileSource(SequentialFile file) : file_(std::move(file)) {}
    std::size_t size() const override { return file_.size(); }
    std::size_t read(char* out, std::size_t n) override { return file_.read(out, n); }

private:
    SequentialFile file_;
};

// find(numbers, names) reads the file for the keys of the shown rows.
template <class Find>
ReadResult<std::int32_t> fillFrom(const Table& t, EllenbergMatch match, IndicatorCodes& codes, Find&& find) {
    // The species of the shown rows and their keys first; the file is then
    // read once for just those keys, and no code changes unless it is whole.
    const auto rows = static_cast<std::size_t>(std::max(t.shownSpeciesCount, 0));
    // Written before they are read: not cleared.
    const auto ids = std::make_unique_for_overwrite<std::int32_t[]>(rows);
    // Only the key array of the chosen match gets room; the other stays empty and is handed to
    // find as an empty span.
    const auto numbers = std::make_unique_for_overwrite<std::int32_t[]>(match == EllenbergMatch::ByNumber ? rows : 0);
    std::vector<std::string_view> names(match == EllenbergMatch::ByName ? rows : 0);
    // Held aside: the stores below may alias anything a vector holds.
    const std::size_t idLimit = codes.size();
    // Rows count from 1 and are read here without a bounds check, so speciesRecords must hold at
    // least shownSpeciesCount + 1 entries.
    const SpeciesRecord* const species = t.speciesRecords.data();
    std::size_t n = 0;
    for (std::size_t row = 1; row <= rows; ++row) {
        const SpeciesRecord& s = species[row];
        // A skipped row does not advance n, so ids[i] and key i always belong to the same row. The
        // check also makes the unchecked codesById[ids[i]] below valid.
        if (s.id < 1 || static_cast<std::size_t>(s.id) >= idLimit) continue;
        ids[n] = s.id;
        if (match == EllenbergMatch::ByNumber)
            numbers[n] = s.number;
        else
            names[n] = trimmedView(withoutMarkPrefix(trimmedView(s.name)));
        ++n;
    }
    // The spans end at n, since the entries behind it were never filled.
    auto found = find(std::span<const std::int32_t>(numbers.get(), match == EllenbergMatch::ByNumber ? n : 0),
                      std::span<const std::string_view>(names.data(), match == EllenbergMatch::ByName ? n : 0));
    if (!found.ok()) return ReadResult<std::int32_t>::failed(*found.error);
    // Indexed by the species number when matching by number, and by the key's position i when
    // matching by name.
    const std::uint32_t* const recordOf = found.staged->ofKey.data();
    const std::size_t keys = found.staged->ofKey.size();
    const std::size_t records = found.staged->count;
    const auto* const values = found.staged->values.get();
    auto* const codesById = codes.data();
    std::int32_t filled = 0;
    // A key's record index + 1; a negative number wraps above the keys, a 0 above the records.
    const auto fillOne = [&](std::size_t i, std::uint64_t key) __attribute__((always_inline)) {
        if (key >= keys) return;
        // An entry of 3 means values[2]. An entry of 0 wraps to 4294967295, so the one comparison
        // below turns away keys without a record as well.
        const std::uint32_t at = recordOf[key] - 1;
        if (at >= records) return;
        copyValueCharacters(values[at].data(), codesById[ids[i]]);
        // Counts rows, not species: two shown rows with the same ID add 2.
        ++filled;
    };
    if (match == EllenbergMatch::ByNumber)
        for (std::size_t i = 0; i < n; ++i) fillOne(i, static_cast<std::uint64_t>(static_cast<std::int64_t>(numbers[i])));
    else
        for (std::size_t i = 0; i < n; ++i) fillOne(i, i);
    ReadResult<std::int32_t> result;
    result.staged = filled;
    return result;
}

}  // namespace

ReadResult<std::int32_t> fillIndicatorCodes(const Table& t, std::string_view file, EllenbergMatch match,
                                            IndicatorCodes& codes, WorkProgress* progress, std::size_t pieceBytes) {
    return fillFrom(t, match, codes, [&](auto numbers, auto names) {
        return match == EllenbergMatch::ByNumber ? findEllenbergValuesByNumber(file, numbers, progress, pieceBytes)
                                                 : findEllenbergValuesByName(file, names, progress, pieceBytes);
    });
}

ReadResult<std::int32_t> fillIndicatorCodesFromFile(const Table& t, const std::string& path, EllenbergMatch match,
                                                    IndicatorCodes& codes, WorkProgress* progress) {
    // A file that cannot be opened is reported before the table is looked at.
    auto file = SequentialFile::open(path);
    if (!file) {
        ReadError e;
        e.kind = ReadError::Kind::Unreadable;
        return ReadResult<std::int32_t>::failed(e);
    }
    // The lambda holds source by reference, so it must live until fillFrom returns.
    FileSource source(std::move(*file));
    return fillFrom(t, match, codes, [&](auto numbers, auto names) {
        return match == EllenbergMatch::ByNumber ? findEllenbergValuesByNumber(source, numbers, progress)
                                                 : findEllenbergValuesByName(source, names, progress);
    });
}

std::string ellenbergListLine(const EllenbergRecord& record) {
    std::string line(record.values);
    line += "   ";
    line += record.name();
    return line;
}

std::optional<std::size_t> findEllenbergName(const EllenbergTable& file, std::string_view text, bool fromNameClick) {
    std::string key = trim(text);
    // Removes four characters, the mark and the one behind it, so "(S) Poa" becomes "Poa". The min
    // keeps substr within a key that is just "(S)", which then ends up empty and finds nothing.
    if (key.starts_with("(S)")) key = trim(std::string_view(key).substr(std::min<std::size_t>(4, key.size())));
    if (key.empty()) return std::nullopt;
    std::string cased(1, upper(key[0]));
    for (std::size_t i = 1; i < key.size() && i <= 40; ++i) cased += lower(key[i]);
    // The cut after 41 characters can leave a blank at the end, which would otherwise count in n.
    key = trim(cased);
    // For "POA PR" the key is "Poa pr" and high is "Poazzz". "Poa annua" is compared as "Poa an"
    // and lies below the key; "Poa trivialis" as "Poa tr" lies within the range, so a hit need not
    // begin with the whole key.
    const std::string high = key.substr(0, 3) + (fromNameClick ? "zzzz" : "zzz");
    const std::size_t n = key.size();
    // Goes through the records in file order and takes the first within the range, even if a later
    // one fits the key more closely.
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        const std::string_view start = std::string_view(file.records[k].nameField).substr(0, n);
        if (!byteLess(start, key) && !byteLess(high, start)) return k;
    }
    return std::nullopt;
}

}  // namespace kavro
