#include "core/formats/ellenberg_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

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
[[gnu::always_inline]] inline bool noLineEndInRecord(const char* p) {
    static_assert(kEllenbergLineLength == 57);
#if defined(__SSE2__)
    // Four blocks, the last overlapping the third, cover the 57 bytes.
    const auto block = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
    const __m128i b0 = block(0), b1 = block(16), b2 = block(32), b3 = block(41);
    // Records seldom hold a byte below 14 (CR is 13): their least byte settles most lines at once.
    const __m128i least = _mm_min_epu8(_mm_min_epu8(b0, b1), _mm_min_epu8(b2, b3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(least, _mm_set1_epi8(14)), least)) == 0xFFFF) return true;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const auto hits = [&](__m128i b) { return _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)); };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hits(b0), hits(b1)), _mm_or_si128(hits(b2), hits(b3)))) == 0;
#else
    return lineEnd(p, p + kEllenbergLineLength) == p + kEllenbergLineLength;
#endif
}

#if defined(__SSE2__)
// Two full records from p, one line end after each (CR LF when crlf, else
// LF), with no byte below 14 in them and number fields of blanks before
// digits: their numbers into numbers. Most records of a file are such,
// and two of them are checked with one branch for each test; a pair that is
// not is left to the full check of each record.
template <bool crlf>
[[gnu::always_inline]] inline bool usualPair(const char* p, std::int32_t (&numbers)[2]) {
    static_assert(kEllenbergLineLength == 57 && kEllenbergNumberWidth == 5);
    constexpr std::size_t kStride = kEllenbergLineLength + (crlf ? 2 : 1);
    const char* const q = p + kStride;
    if constexpr (crlf) {
        std::uint16_t a, b;
        std::memcpy(&a, p + kEllenbergLineLength, 2);
        std::memcpy(&b, q + kEllenbergLineLength, 2);
        constexpr std::uint16_t kCrLf = std::endian::native == std::endian::little ? 0x0A0D : 0x0D0A;
        if (((a ^ kCrLf) | (b ^ kCrLf)) != 0) return false;
    } else {
        if (((p[kEllenbergLineLength] ^ '\n') | (q[kEllenbergLineLength] ^ '\n')) != 0) return false;
    }
    const auto block = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i a0 = block(p), c0 = block(q);
    // Four blocks a record, the last overlapping the third, cover its 57 bytes.
    const __m128i least = _mm_min_epu8(_mm_min_epu8(_mm_min_epu8(a0, block(p + 16)), _mm_min_epu8(block(p + 32), block(p + 41))),
                                       _mm_min_epu8(_mm_min_epu8(c0, block(q + 16)), _mm_min_epu8(block(q + 32), block(q + 41))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(least, _mm_set1_epi8(14)), least)) != 0xFFFF) return false;
    // Both number fields side by side: the bytes 0-4 and 8-12 of x.
    const __m128i x = _mm_unpacklo_epi64(a0, c0);
    const __m128i fromZero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const auto digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero)));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
    // Every byte a digit or a blank, and no blank right after a digit (so none after any).
    if (((((digits | blanks) & 0x1F1F) ^ 0x1F1F) | (digits << 1 & blanks & 0x1E1E)) != 0) return false;
    // Digits and blanks alike keep their low four bits: a blank reads as a leading 0.
    const __m128i values = _mm_and_si128(x, _mm_set1_epi8(0x0F));
    const __m128i weights = _mm_setr_epi16(10000, 1000, 100, 10, 1, 0, 0, 0);
    const __m128i a = _mm_madd_epi16(_mm_unpacklo_epi8(values, _mm_setzero_si128()), weights);
    const __m128i c = _mm_madd_epi16(_mm_unpackhi_epi8(values, _mm_setzero_si128()), weights);
    __m128i sums = _mm_add_epi32(_mm_unpacklo_epi64(a, c), _mm_unpackhi_epi64(a, c));
    sums = _mm_add_epi32(sums, _mm_srli_epi64(sums, 32));
    numbers[0] = _mm_cvtsi128_si32(sums);
    numbers[1] = _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    return true;
}
#endif

// The number field of five digits and blanks in any order, the blanks passed
// over; -1 when it holds anything else.
std::int64_t numberOfField(std::string_view field) {
    std::int64_t number = 0;
    bool wrong = false;
    for (const char c : field) {
        const bool blank = c == ' ';
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
        wrong |= !blank && digit > 9;
        number = blank ? number : number * 10 + static_cast<std::int64_t>(digit);
    }
    return wrong ? -1 : number;
}

// The same of a full record, whose first eight bytes can be read at once: a
// field of blanks before digits (the usual right-aligned number) is read as
// eight digits side by side, the blanks as leading zeros.
[[gnu::always_inline]] inline std::int64_t numberOfRecord(const char* p) {
    static_assert(kEllenbergNumberWidth == 5);
    if constexpr (std::endian::native != std::endian::little) return numberOfField(std::string_view(p, 5));
    constexpr std::uint64_t kField = 0xFFFFFFFFFFULL, kHigh = kHighs & kField, kLow7 = 0x7F7F7F7F7FULL;
    const std::uint64_t w = load8(p) & kField;
    const std::uint64_t notBlank = w ^ (kOnes * ' ' & kField);
    const std::uint64_t filled = (((notBlank & kLow7) + kLow7) | notBlank) & kHigh;  // high bit of each non-blank
    const std::uint64_t digits = w ^ (kOnes * '0' & kField);                         // '0'..'9' become 0..9
    const std::uint64_t over9 = (((digits & kLow7) + (kOnes * 0x76 & kField)) | digits) & kHigh;
    // A byte that is no digit nor blank, or a blank after a digit: the plain reading.
    if (((over9 & filled) | (filled << 8 & kHigh & ~filled)) != 0) return numberOfField(std::string_view(p, 5));
    std::uint64_t v = (digits & 0x0F0F0F0F0FULL) << 24;  // blanks (0x10) become 0
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    return static_cast<std::int64_t>(((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
}

std::string_view trimmedView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (e - b >= 8 && load8(s.data() + e - 8) == kOnes * ' ') e -= 8;
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The first and last eight bytes and the length, in one multiply: names
// that differ only between those bytes meet in the comparison. A name
// under 8 bytes is its bytes.
std::uint32_t mixName(std::uint64_t first, std::uint64_t last, std::size_t n) {
    // The high and low halves of the full product folded: every input bit reaches every bit kept.
    const unsigned __int128 product =
        static_cast<unsigned __int128>(first ^ std::rotl(last, 29) ^ n) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product));
}

[[gnu::always_inline]] inline std::uint32_t hashOfName(std::string_view name) {
    const std::size_t n = name.size();
    if (n < 8) {
        std::uint64_t first = 0;
        std::memcpy(&first, name.data(), n);
        return mixName(first, 0, n);
    }
    return mixName(load8(name.data()), load8(name.data() + n - 8), n);
}

// The same hash of a name inside a record's line, where eight bytes from its
// start can always be read.
[[gnu::always_inline]] inline std::uint32_t hashOfFieldName(const char* name, std::size_t n) {
    if (n < 8) {
        std::uint64_t first = 0;
        if constexpr (std::endian::native == std::endian::little)
            first = load8(name) & ((std::uint64_t{1} << (8 * n)) - 1);
        else
            std::memcpy(&first, name, n);
        return mixName(first, 0, n);
    }
    return mixName(load8(name), load8(name + n - 8), n);
}

// The slot key of a trimmed name of at most the 40 characters of its field.
std::uint32_t nameKey(std::uint32_t hash, std::size_t length) {
    return hash << 8 | static_cast<std::uint32_t>(length & 0xFF);
}

std::size_t slotCount(std::size_t records) {
    std::size_t n = 16;
    while (n < records + records / 2) n *= 2;
    return n;
}

template <class T>
ReadResult<T> notARecord(std::int64_t line) {
    ReadError e;
    e.kind = ReadError::Kind::Malformed;
    e.problem = "is not an Ellenberg table: its records hold a species number of up to 5 digits, a name "
                "of 40 characters and six values of 2 characters, 57 characters a line";
    e.line = line;
    return ReadResult<T>::failed(e);
}

}  // namespace

std::string EllenbergRecord::name() const { return std::string(trimmedView(nameField)); }

const EllenbergRecord* EllenbergTable::findNumber(std::int64_t number) const {
    for (const EllenbergRecord& r : records)
        if (r.number == number) return &r;
    return nullptr;
}

const EllenbergRecord* EllenbergTable::findName(std::string_view trimmedName) const {
    for (const EllenbergRecord& r : records)
        if (trimmedView(r.nameField) == trimmedName) return &r;
    return nullptr;
}

namespace {

constexpr std::size_t kProgressBytes = 1 << 16;
// Beyond this many bytes from a piece's end, a line end found and the byte
// after a CR lie in the piece: the rest waits for the next piece.
constexpr std::size_t kPieceTail = kEllenbergLineLength + 2;

// The lines of a file met piece by piece, each record handed to
// onRecord(line, number) in file order, the line without its line end (at
// most 57 bytes); the line count and the progress steps run on across
// pieces.
struct RecordScan {
    WorkProgress* progress = nullptr;
    std::size_t nextStep = 0;  // the file offset of the next progress step
    std::int64_t lineNumber = 0;

    explicit RecordScan(WorkProgress* work, std::size_t fileSize) : progress(work) {
        if (progress) progress->begin(static_cast<std::int64_t>(fileSize / kProgressBytes) + 1);
    }

    // Scans the bytes [begin, end), which start at file offset `at`. A piece
    // that is not the file's last is taken up to its last line that needs
    // nothing after it; rest is where the carried bytes begin. Returns 0
    // when all went well, the 1-based number of the first line that is no
    // record, or -1 when cancelled.
    template <class OnRecord>
    std::int64_t scan(const char* const begin, const char* const end, const std::size_t at, const bool last,
                      const char*& rest, OnRecord&& onRecord) {
        const char* const stop =
            last ? end : end - std::min(static_cast<std::size_t>(end - begin), kPieceTail);
        const char* p = begin;
        try {
            while (p < stop) {
                if (progress && at + static_cast<std::size_t>(p - begin) >= nextStep) {
                    stepOrCancel(progress);
                    nextStep += kProgressBytes;
                }
                // Most files are runs of full records with one line end: each
                // record's end is one compare, up to the next progress step.
                if (end - p > static_cast<std::ptrdiff_t>(kEllenbergLineLength + 1)) {
                    const char* const runEnd =
                        progress ? begin + std::min(static_cast<std::size_t>(end - begin),
                                                    nextStep > at ? nextStep - at : 0)
                                 : end;
                    // A record starts before both the step and the last 59 bytes.
                    const char* const lastStart = std::min(runEnd, end - (kEllenbergLineLength + 1));
                    const auto run = [&](auto crlfEnds) __attribute__((always_inline)) {
                        constexpr bool crlf = decltype(crlfEnds)::value;
                        constexpr std::size_t kStride = kEllenbergLineLength + (crlf ? 2 : 1);
                        const auto ends = [&] {
                            if constexpr (crlf) {
                                std::uint16_t pair;
                                std::memcpy(&pair, p + kEllenbergLineLength, 2);
                                return pair == (std::endian::native == std::endian::little ? 0x0A0D : 0x0D0A);
                            } else {
                                return p[kEllenbergLineLength] == '\n';
                            }
                        };
                        for (;;) {
#if defined(__SSE2__)
                            std::int32_t numbers[2];
                            while (p + kStride < lastStart && usualPair<crlf>(p, numbers)) {
                                lineNumber += 2;
                                onRecord(std::string_view(p, kEllenbergLineLength), numbers[0]);
                                onRecord(std::string_view(p + kStride, kEllenbergLineLength), numbers[1]);
                                p += 2 * kStride;
                            }
#endif
                            // A record the pair could not take, checked in full.
                            if (!(p < lastStart && ends() && noLineEndInRecord(p))) return true;
                            ++lineNumber;
                            const std::int64_t number = numberOfRecord(p);
                            if (number < 0) return false;
                            onRecord(std::string_view(p, kEllenbergLineLength), number);
                            p += kStride;
                        }
                    };
                    if (!(p[kEllenbergLineLength] == '\r' ? run(std::true_type{}) : run(std::false_type{})))
                        return lineNumber;
                    if (p >= stop) break;
                    if (p >= runEnd) continue;
                }
                // Other full records: their end is where it should be.
                if (end - p > static_cast<std::ptrdiff_t>(kEllenbergLineLength) &&
                    (p[kEllenbergLineLength] == '\r' || p[kEllenbergLineLength] == '\n') && noLineEndInRecord(p)) {
                    ++lineNumber;
                    const std::int64_t number = numberOfRecord(p);
                    if (number < 0) return lineNumber;
                    onRecord(std::string_view(p, kEllenbergLineLength), number);
                    const bool crlf = p[kEllenbergLineLength] == '\r' &&
                                      end - p > static_cast<std::ptrdiff_t>(kEllenbergLineLength + 1) &&
                                      p[kEllenbergLineLength + 1] == '\n';
                    if (crlf)
                        p += kEllenbergLineLength + 2;
                    else
                        p += kEllenbergLineLength + 1;
                    continue;
                }
                const char* const lineStart = p;
                const char* e = lineEnd(p, end);
                ++lineNumber;
                const std::string_view line(p, static_cast<std::size_t>(e - p));
                p = e;
                if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
                if (line.empty()) continue;
                // The last line under 30 characters is a fragment, not a record.
                if (line.size() < kEllenbergFragment &&
                    std::all_of(p, end, [](char c) { return c == '\r' || c == '\n'; })) {
                    if (last) break;
                    // Only the next piece tells whether it is the last.
                    --lineNumber;
                    rest = lineStart;
                    return 0;
                }
                if (line.size() > kEllenbergLineLength) return lineNumber;
                const std::int64_t number = numberOfField(line.substr(0, kEllenbergNumberWidth));
                if (number < 0) return lineNumber;
                onRecord(line, number);
            }
        } catch (const ReadCancelled&) {
            return -1;
        }
        rest = last ? end : p;
        return 0;
    }
};

// Hands each record of bytes held whole to onRecord(line, number); as RecordScan::scan.
template <class OnRecord>
std::int64_t scanRecords(std::string_view all, WorkProgress* progress, OnRecord&& onRecord) {
    RecordScan scan(progress, all.size());
    const char* rest = nullptr;
    return scan.scan(all.data(), all.data() + all.size(), 0, true, rest, onRecord);
}

// Reads land on a page boundary of the buffer, the carried bytes just in
// front of them: some processors copy out of the page cache several times
// more slowly into a destination a few bytes past a page boundary, where a
// large heap block begins.
constexpr std::size_t kPage = 4096;

struct PageBlockDelete {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{kPage}); }
};
using PageBlock = std::unique_ptr<char[], PageBlockDelete>;

PageBlock pageBlock(std::size_t bytes) {
    return PageBlock(static_cast<char*>(::operator new[](bytes, std::align_val_t{kPage})));
}

// The same of a source read once in pieces of pieceBytes into one buffer
// reused for every piece, the bytes of a line cut by a piece's end carried
// in front of the next piece; -2 when the source gave less than its size.
template <class OnRecord>
std::int64_t scanPieces(EllenbergSource& source, std::size_t pieceBytes, WorkProgress* progress,
                        OnRecord&& onRecord) {
    const std::size_t size = source.size();
    pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    RecordScan scan(progress, size);
    PageBlock buffer;
    const char* carriedFrom = nullptr;
    std::size_t capacity = 0, carried = 0, at = 0, got = 0;
    for (;;) {
        const std::size_t want = std::min(pieceBytes, size - got);
        // Carried bytes are under a line as a rule; only blank lines after a short one make more.
        const std::size_t front = (carried + kPage - 1) / kPage * kPage;
        if (front + want > capacity) {
            capacity = std::max(front + want, kPage + std::min(size, pieceBytes));
            PageBlock larger = pageBlock(capacity);
            if (carried != 0) std::memcpy(larger.get() + front - carried, carriedFrom, carried);
            buffer = std::move(larger);
        } else if (carried != 0) {
            std::memmove(buffer.get() + front - carried, carriedFrom, carried);
        }
        char* const begin = buffer.get() + front - carried;
        if (want != 0 && source.read(buffer.get() + front, want) != want) return -2;
        got += want;
        const bool last = got == size;
        const char* rest = nullptr;
        const std::int64_t stop = scan.scan(begin, buffer.get() + front + want, at, last, rest, onRecord);
        if (stop != 0 || last) return stop;
        const auto taken = static_cast<std::size_t>(rest - begin);
        carried = carried + want - taken;
        carriedFrom = rest;
        at += taken;
    }
}

template <class T>
ReadResult<T> scanFailed(std::int64_t badLine) {
    if (badLine > 0) return notARecord<T>(badLine);
    ReadError e;
    e.kind = badLine == -2 ? ReadError::Kind::Unreadable : ReadError::Kind::Cancelled;
    return ReadResult<T>::failed(e);
}

}  // namespace

ReadResult<EllenbergTable> readEllenbergTable(std::string bytes, WorkProgress* progress) {
    EllenbergTable table;
    table.text = std::make_unique<const std::string>(std::move(bytes));
    const std::string_view all = *table.text;

    // Short lines get a padded copy; their views are set once all copies are made.
    std::string padded;
    struct Short {
        std::size_t record;
        std::size_t offset;
    };
    std::vector<Short> shortLines;
    table.records.reserve(all.size() / (kEllenbergLineLength + 1) + 1);
    const std::int64_t stop = scanRecords(all, progress, [&](std::string_view line, std::int64_t number) {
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
    });
    if (stop != 0) return scanFailed<EllenbergTable>(stop);
    if (!shortLines.empty()) {
        table.paddedLines = std::make_unique<const std::string>(std::move(padded));
        const std::string_view copies = *table.paddedLines;
        for (const Short& s : shortLines) {
            EllenbergRecord& r = table.records[s.record];
            r.nameField = copies.substr(s.offset, kEllenbergNameWidth);
            r.values = copies.substr(s.offset + kEllenbergNameWidth, kEllenbergValuesWidth);
        }
    }

    ReadResult<EllenbergTable> result;
    result.staged = std::move(table);
    return result;
}

namespace {

// The 12 value characters of a record's line into to, missing ones blank;
// straight from the line, as a copy held between would go by the stack.
[[gnu::always_inline]] inline void storeValues(std::string_view line, char* to) {
    if (line.size() == kEllenbergLineLength) {
        std::memcpy(to, line.data() + kEllenbergValuesColumn, kEllenbergValuesWidth);
        return;
    }
    std::memset(to, ' ', kEllenbergValuesWidth);
    if (line.size() > kEllenbergValuesColumn)
        std::memcpy(to, line.data() + kEllenbergValuesColumn, line.size() - kEllenbergValuesColumn);
}

// Where the trimmed name lies in a 40-byte name field: its start and length.
[[gnu::always_inline]] inline std::pair<std::size_t, std::size_t> trimmedInField(const char* field) {
    static_assert(kEllenbergNameWidth == 40);
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const auto blanks = [&](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at)), blank))));
    };
    // One bit per byte that is no blank; the third block overlaps the second.
    const std::uint64_t blankBits = blanks(0) | blanks(16) << 16 | blanks(24) << 24;
    const std::uint64_t named = ~blankBits & ((std::uint64_t{1} << kEllenbergNameWidth) - 1);
    if (named == 0) return {0, 0};
    const auto first = static_cast<std::size_t>(__builtin_ctzll(named));
    const auto last = static_cast<std::size_t>(63 - __builtin_clzll(named));
    return {first, last + 1 - first};
#else
    const std::string_view name = trimmedView(std::string_view(field, kEllenbergNameWidth));
    return {static_cast<std::size_t>(name.data() - field), name.size()};
#endif
}

}  // namespace

namespace {

// A source over bytes held in memory.
class BytesSource final : public EllenbergSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t size() const override { return bytes_.size(); }
    std::size_t read(char* out, std::size_t n) override {
        n = std::min(n, bytes_.size() - done_);
        std::memcpy(out, bytes_.data() + done_, n);
        done_ += n;
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t done_ = 0;
};

// scan(onRecord) runs the line scan over the file; its result as scanRecords'.
template <class Scan>
ReadResult<EllenbergValuesFound> findByNumber(std::span<const std::int32_t> numbers, Scan&& scan) {
    // No number field holds more than five digits.
    constexpr std::int32_t kLargest = 99999;
    constexpr std::uint32_t kWanted = 0xFFFFFFFF;
    std::int32_t top = -1;
    for (const std::int32_t n : numbers) top = std::max(top, n <= kLargest ? n : -1);
    // Up to the largest number wanted: 0 for a number not wanted, kWanted
    // until its first record is met, then that record's index in values + 1.
    // One more, never wanted, stands in for the numbers above.
    std::vector<std::uint32_t> atNumber(static_cast<std::size_t>(top + 2), 0);
    std::uint32_t* const at = atNumber.data();
    std::size_t wanted = 0;
    for (const std::int32_t n : numbers)
        if (n >= 0 && n <= top && at[n] == 0) {
            at[n] = kWanted;
            ++wanted;
        }
    EllenbergValuesFound found;
    // Not cleared: only the entries counted are read; one more to write into
    // without asking whether the record is wanted, as that cannot be foreseen.
    found.values = std::make_unique_for_overwrite<std::array<char, kEllenbergValuesWidth>[]>(wanted + 1);
    auto* const values = found.values.get();
    std::uint32_t count = 0;
    const std::int64_t stop = scan([&](std::string_view line, std::int64_t number) __attribute__((always_inline)) {
            const auto slot = static_cast<std::size_t>(number <= top ? number : top + 1);
            const bool first = at[slot] == kWanted;
            storeValues(line, values[count].data());
            at[slot] = first ? count + 1 : at[slot];
            count += first ? 1 : 0;
        });
    if (stop != 0) return scanFailed<EllenbergValuesFound>(stop);
    found.count = count;
    // kWanted, left where no record came, is above count.
    found.ofKey = std::move(atNumber);
    ReadResult<EllenbergValuesFound> result;
    result.staged = std::move(found);
    return result;
}

}  // namespace

namespace {

// A short line blank-padded to a full record in copy.
[[gnu::noinline]] const char* paddedRecord(std::string_view line, char (&copy)[kEllenbergLineLength]) {
    std::memset(copy, ' ', sizeof copy);
    std::memcpy(copy, line.data(), line.size());
    return copy;
}

// Whether a record's name (where eight bytes from its start can be read)
// equals a wanted name of the same length.
[[gnu::always_inline]] inline bool sameName(const char* record, std::string_view wanted) {
    const std::size_t n = wanted.size();
    const char* w = wanted.data();
    if (n < 8) return std::memcmp(record, w, n) == 0;
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (load8(record + i) != load8(w + i)) return false;
    return load8(record + n - 8) == load8(w + n - 8);
}

// The wanted names in open addressing: a byte of each slot's hash beside
// the slots, so that a record whose name is not wanted (most often) is
// turned away by a table small enough to stay in the first-level cache, its
// run of slots compared sixteen at a time.
struct WantedNames {
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    // What a search needs of a name, in one place: its key, where its bytes
    // are, and its record's index in the values + 1 once met.
    struct Entry {
        std::uint32_t key;
        std::uint32_t found;
        const char* name;
    };
    std::vector<std::uint8_t> tags;  // 0: empty slot; the last 16 repeat the first 16
    std::vector<std::uint32_t> slotEntry;
    std::vector<Entry> entries;
    std::size_t mask = 0;

    static std::uint8_t tagOf(std::uint32_t hash) {
        const auto t = static_cast<std::uint8_t>(hash >> 24);
        return t == 0 ? 1 : t;
    }
    explicit WantedNames(std::size_t count)
        : tags(slotCount(count) + 16), slotEntry(slotCount(count)), mask(slotEntry.size() - 1) {
        entries.reserve(count);
    }

    // The entry of a name, added when new.
    std::uint32_t add(std::string_view name) {
        const std::uint32_t hash = hashOfName(name);
        const std::uint32_t key = nameKey(hash, name.size());
        const std::uint8_t tag = tagOf(hash);
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            if (tags[slot] == 0) {
                const auto e = static_cast<std::uint32_t>(entries.size());
                tags[slot] = tag;
                if (slot < 16) tags[mask + 1 + slot] = tag;
                slotEntry[slot] = e;
                entries.push_back({key, 0, name.data()});
                return e;
            }
            if (tags[slot] == tag) {
                const Entry& e = entries[slotEntry[slot]];
                if (e.key == key && std::string_view(e.name, name.size()) == name) return slotEntry[slot];
            }
        }
    }

    // The entry of a record's name (eight bytes from its start readable), or kNone.
    [[gnu::always_inline]] std::uint32_t entryOf(const char* name, std::size_t length, std::uint32_t hash) const {
        const std::uint32_t key = nameKey(hash, length);
        const std::uint8_t tag = tagOf(hash);
        const auto same = [&](std::uint32_t e) {
            return entries[e].key == key && sameName(name, std::string_view(entries[e].name, length));
        };
        std::size_t slot = hash & mask;
#if defined(__SSE2__)
        const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags.data() + slot));
        const auto empty = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(run, _mm_setzero_si128())));
        if (empty != 0) {
            // Only the tags before the first empty slot can be the name's.
            auto candidates =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(run, _mm_set1_epi8(static_cast<char>(tag))))) &
                (empty ^ (empty - 1));
            for (; candidates != 0; candidates &= candidates - 1) {
                const std::uint32_t e = slotEntry[(slot + static_cast<std::size_t>(__builtin_ctz(candidates))) & mask];
                if (same(e)) return e;
            }
            return kNone;
        }
#endif
        for (;; slot = (slot + 1) & mask) {
            if (tags[slot] == 0) return kNone;
            if (tags[slot] == tag && same(slotEntry[slot])) return slotEntry[slot];
        }
    }
};

template <class Scan>
ReadResult<EllenbergValuesFound> findByName(std::span<const std::string_view> names, Scan&& scan) {
    constexpr std::uint32_t kNone = WantedNames::kNone;
    // The distinct wanted names first; the file's records then probe them
    // once each, in file order.
    WantedNames wanted(names.size());
    std::vector<std::uint32_t> entryOfKey(names.size(), kNone);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].size() <= kEllenbergNameWidth)
            entryOfKey[i] = wanted.add(names[i]);  // no field holds a longer one
    EllenbergValuesFound found;
    found.values = std::make_unique_for_overwrite<std::array<char, kEllenbergValuesWidth>[]>(wanted.entries.size());
    auto* const values = found.values.get();
    std::uint32_t count = 0;
    const std::int64_t stop = scan([&](std::string_view line, std::int64_t) __attribute__((always_inline)) {
            // A short line's name field is read from a blank-padded copy.
            char copy[kEllenbergLineLength];
            const char* record = line.size() == kEllenbergLineLength ? line.data() : paddedRecord(line, copy);
            const auto [from, length] = trimmedInField(record + kEllenbergNumberWidth);
            const char* name = record + kEllenbergNumberWidth + from;
            const std::uint32_t e = wanted.entryOf(name, length, hashOfFieldName(name, length));
            if (e == WantedNames::kNone || wanted.entries[e].found != 0) return;
            storeValues(line, values[count].data());
            wanted.entries[e].found = ++count;
        });
    if (stop != 0) return scanFailed<EllenbergValuesFound>(stop);
    found.count = count;
    found.ofKey.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (entryOfKey[i] != kNone) found.ofKey[i] = wanted.entries[entryOfKey[i]].found;
    ReadResult<EllenbergValuesFound> result;
    result.staged = std::move(found);
    return result;
}

}  // namespace

namespace {

// Runs find(keys, scan) over bytes held whole, scanned where they are, or
// through the piece reader when the pieces are smaller than the bytes.
template <class Keys, class Find>
ReadResult<EllenbergValuesFound> findInBytes(std::string_view bytes, Keys keys, WorkProgress* progress,
                                             std::size_t pieceBytes, Find find) {
    if (pieceBytes >= bytes.size())
        return find(keys, [&](auto&& onRecord) { return scanRecords(bytes, progress, onRecord); });
    BytesSource source(bytes);
    return find(keys, [&](auto&& onRecord) { return scanPieces(source, pieceBytes, progress, onRecord); });
}

constexpr auto kByNumber = [](auto keys, auto&& scan) { return findByNumber(keys, scan); };
constexpr auto kByName = [](auto keys, auto&& scan) { return findByName(keys, scan); };

}  // namespace

ReadResult<EllenbergValuesFound> findEllenbergValuesByNumber(std::string_view bytes,
                                                             std::span<const std::int32_t> numbers,
                                                             WorkProgress* progress, std::size_t pieceBytes) {
    return findInBytes(bytes, numbers, progress, pieceBytes, kByNumber);
}

ReadResult<EllenbergValuesFound> findEllenbergValuesByNumber(EllenbergSource& file,
                                                             std::span<const std::int32_t> numbers,
                                                             WorkProgress* progress, std::size_t pieceBytes) {
    return findByNumber(numbers, [&](auto&& onRecord) { return scanPieces(file, pieceBytes, progress, onRecord); });
}

ReadResult<EllenbergValuesFound> findEllenbergValuesByName(std::string_view bytes,
                                                           std::span<const std::string_view> names,
                                                           WorkProgress* progress, std::size_t pieceBytes) {
    return findInBytes(bytes, names, progress, pieceBytes, kByName);
}

ReadResult<EllenbergValuesFound> findEllenbergValuesByName(EllenbergSource& file,
                                                           std::span<const std::string_view> names,
                                                           WorkProgress* progress, std::size_t pieceBytes) {
    return findByName(names, [&](auto&& onRecord) { return scanPieces(file, pieceBytes, progress, onRecord); });
}

}  // namespace kavro
