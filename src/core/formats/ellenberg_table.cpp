#include "core/formats/ellenberg_table.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavro {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

bool hasByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// The first CR or LF from p on, or end; sixteen or eight bytes a step.
const char* lineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
        if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        const std::uint64_t w = load8(p);
        if (hasByte(w, '\n') || hasByte(w, '\r')) break;
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Whether the 57 bytes of a full record from p hold no CR or LF: one test
// per line instead of a search whose end the processor cannot foresee.
bool noLineEndInRecord(const char* p) {
    static_assert(kEllenbergLineLength == 57);
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const auto hits = [&](std::size_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr));
    };
    // Four blocks, the last overlapping the third, cover the 57 bytes.
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hits(0), hits(16)), _mm_or_si128(hits(32), hits(41)))) == 0;
#else
    return lineEnd(p, p + kEllenbergLineLength) == p + kEllenbergLineLength;
#endif
}

std::string_view trimmedView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (e - b >= 8 && load8(s.data() + e - 8) == kOnes * ' ') e -= 8;
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The first, middle and last eight bytes, multiplied side by side: names of
// up to 24 characters are hashed whole; longer ones that differ only between
// those bytes meet in the comparison.
std::uint32_t hashOfName(std::string_view name) {
    const std::size_t n = name.size();
    std::uint64_t first = 0, middle = 0, last = 0;
    if (n >= 8) {
        first = load8(name.data());
        middle = load8(name.data() + (n - 8) / 2);
        last = load8(name.data() + n - 8);
    } else {
        for (const char c : name) first = first << 8 | static_cast<unsigned char>(c);
    }
    std::uint64_t h = (first * 0x9E3779B97F4A7C15ULL) ^ (middle * 0xBF58476D1CE4E5B9ULL) ^
                      (last * 0x94D049BB133111EBULL) ^ n;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ULL;
    return static_cast<std::uint32_t>(h >> 32);
}

std::size_t slotCount(std::size_t records) {
    std::size_t n = 16;
    while (n < records + records / 2) n *= 2;
    return n;
}

ReadResult<EllenbergTable> notARecord(std::int64_t line) {
    ReadError e;
    e.kind = ReadError::Kind::Malformed;
    e.problem = "is not an Ellenberg table: its records hold a species number of up to 5 digits, a name "
                "of 40 characters and six values of 2 characters, 57 characters a line";
    e.line = line;
    return ReadResult<EllenbergTable>::failed(e);
}

}  // namespace

std::string EllenbergRecord::name() const { return std::string(trimmedView(nameField)); }

const EllenbergRecord* EllenbergTable::findNumber(std::int64_t number) const {
    if (number < 0 || static_cast<std::uint64_t>(number) >= byNumber.size()) return nullptr;
    const std::uint32_t record = byNumber[static_cast<std::size_t>(number)];
    return record == 0 ? nullptr : &records[record - 1];
}

namespace {

// The slot key of a trimmed name of at most the 40 characters of its field.
std::uint32_t nameKey(std::uint32_t hash, std::size_t length) {
    return hash << 8 | static_cast<std::uint32_t>(length & 0xFF);
}

}  // namespace

std::uint32_t EllenbergTable::nameHash(std::string_view trimmedName) { return hashOfName(trimmedName); }

void EllenbergTable::indexNames() const {
    // The names and their hashes first, read in order; then the slots, each
    // asked for some records ahead. The first record of a name is the one found.
    struct Name {
        const char* at;
        std::uint32_t length;
        std::uint32_t hash;
    };
    std::vector<Name> names(records.size());
    for (std::size_t index = 0; index < records.size(); ++index) {
        const std::string_view name = trimmedView(records[index].nameField);
        names[index] = {name.data(), static_cast<std::uint32_t>(name.size()), hashOfName(name)};
    }
    byName.assign(slotCount(records.size()), {});
    const std::size_t mask = byName.size() - 1;
    constexpr std::size_t kAhead = 8;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index + kAhead < names.size()) __builtin_prefetch(&byName[names[index + kAhead].hash & mask], 1);
        const Name& n = names[index];
        const std::string_view name(n.at, n.length);
        const std::uint32_t key = nameKey(n.hash, n.length);
        for (std::size_t slot = n.hash & mask;; slot = (slot + 1) & mask) {
            NameSlot& s = byName[slot];
            if (s.record == 0) {
                s = {n.at, key, static_cast<std::uint32_t>(index + 1)};
                break;
            }
            if (s.key == key && std::string_view(s.name, n.length) == name) break;
        }
    }
}

void EllenbergTable::prefetchNameSlot(std::uint32_t hash) const {
    if (byName.empty()) indexNames();
    __builtin_prefetch(&byName[hash & (byName.size() - 1)]);
}

void EllenbergTable::prefetchNameRecord(std::uint32_t hash) const {
    if (byName.empty()) indexNames();
    const NameSlot& s = byName[hash & (byName.size() - 1)];
    if (s.record == 0) return;
    __builtin_prefetch(s.name);
    __builtin_prefetch(&records[s.record - 1]);
}

const EllenbergRecord* EllenbergTable::findName(std::string_view trimmedName) const {
    return findName(trimmedName, hashOfName(trimmedName));
}

const EllenbergRecord* EllenbergTable::findName(std::string_view trimmedName, std::uint32_t hash) const {
    if (byName.empty()) indexNames();
    // No field holds a longer name.
    if (trimmedName.size() > kEllenbergNameWidth) return nullptr;
    const std::uint32_t key = nameKey(hash, trimmedName.size());
    const std::size_t mask = byName.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const NameSlot& s = byName[slot];
        if (s.record == 0) return nullptr;
        if (s.key == key && std::string_view(s.name, trimmedName.size()) == trimmedName) return &records[s.record - 1];
    }
}

ReadResult<EllenbergTable> readEllenbergTable(std::string bytes, WorkProgress* progress) {
    EllenbergTable table;
    table.text = std::make_unique<const std::string>(std::move(bytes));
    const std::string_view all = *table.text;
    const char* const begin = all.data();
    const char* const end = begin + all.size();

    // Short lines get a padded copy; their views are set once all copies are made.
    std::string padded;
    struct Short {
        std::size_t record;
        std::size_t offset;
    };
    std::vector<Short> shortLines;
    std::int64_t maxNumber = -1;

    constexpr std::size_t kProgressBytes = 1 << 16;
    if (progress) progress->begin(static_cast<std::int64_t>(all.size() / kProgressBytes) + 1);
    std::size_t nextStep = 0;
    table.records.reserve(all.size() / (kEllenbergLineLength + 1) + 1);
    std::int64_t lineNumber = 0;
    try {
        for (const char* p = begin; p < end;) {
            if (progress && static_cast<std::size_t>(p - begin) >= nextStep) {
                stepOrCancel(progress);
                nextStep += kProgressBytes;
            }
            // Most lines are full records: their end is where it should be.
            const char* e = end - p > static_cast<std::ptrdiff_t>(kEllenbergLineLength) &&
                                    (p[kEllenbergLineLength] == '\r' || p[kEllenbergLineLength] == '\n') &&
                                    noLineEndInRecord(p)
                                ? p + kEllenbergLineLength
                                : lineEnd(p, end);
            ++lineNumber;
            const std::string_view line(p, static_cast<std::size_t>(e - p));
            p = e;
            if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            if (line.empty()) continue;
            // The last line under 30 characters is a fragment, not a record.
            if (line.size() < kEllenbergFragment &&
                std::all_of(p, end, [](char c) { return c == '\r' || c == '\n'; }))
                break;
            if (line.size() > kEllenbergLineLength) return notARecord(lineNumber);
            // Digits and blanks in any order, without a branch per character.
            std::int64_t number = 0;
            bool wrong = false;
            for (const char c : line.substr(0, kEllenbergNumberWidth)) {
                const bool blank = c == ' ';
                const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
                wrong |= !blank && digit > 9;
                number = blank ? number : number * 10 + static_cast<std::int64_t>(digit);
            }
            if (wrong) return notARecord(lineNumber);
            maxNumber = std::max(maxNumber, number);
            EllenbergRecord r;
            r.number = number;
            if (line.size() == kEllenbergLineLength) {
                r.nameField = line.substr(kEllenbergNumberWidth, kEllenbergNameWidth);
                r.values = line.substr(kEllenbergValuesColumn, kEllenbergValuesWidth);
            } else {
                shortLines.push_back({table.records.size(), padded.size()});
                const std::size_t from = std::min(line.size(), kEllenbergNumberWidth);
                padded.append(line.substr(from));
                padded.append(kEllenbergLineLength - std::max(line.size(), kEllenbergNumberWidth), ' ');
            }
            table.records.push_back(r);
        }
    } catch (const ReadCancelled&) {
        ReadError e;
        e.kind = ReadError::Kind::Cancelled;
        return ReadResult<EllenbergTable>::failed(e);
    }
    if (!shortLines.empty()) {
        table.paddedLines = std::make_unique<const std::string>(std::move(padded));
        const std::string_view copies = *table.paddedLines;
        for (const Short& s : shortLines) {
            EllenbergRecord& r = table.records[s.record];
            r.nameField = copies.substr(s.offset, kEllenbergNameWidth);
            r.values = copies.substr(s.offset + kEllenbergNameWidth, kEllenbergValuesWidth);
        }
    }

    // The first record of a number is the one found.
    table.byNumber.assign(static_cast<std::size_t>(maxNumber + 1), 0);
    for (std::size_t index = 0; index < table.records.size(); ++index) {
        std::uint32_t& atNumber = table.byNumber[static_cast<std::size_t>(table.records[index].number)];
        if (atNumber == 0) atNumber = static_cast<std::uint32_t>(index + 1);
    }
    ReadResult<EllenbergTable> result;
    result.staged = std::move(table);
    return result;
}

}  // namespace kavro
