#include "core/export/dmap_files.h"

#include <array>
#include <cstring>
#include <optional>

#if defined(__GNUC__) && defined(__x86_64__)
#define KAVRO_SHUFFLED_POINTS 1
#include <immintrin.h>
#endif

#include "core/export/field_cut.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string_view part(std::string_view s, std::size_t from, std::size_t n) {
    return from >= s.size() ? std::string_view{} : s.substr(from, n);
}

// Pieces are at most two or three characters: copied a character at a time.
char* putText(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

// Degrees, minutes and seconds of one coordinate text joined by ";", written
// at out (at most the text's length and two characters). A text without
// digits (a relevé without coordinates) keeps its blanks.
char* putCutCoordinate(char* out, std::string_view raw) {
    std::size_t b = 0, e = raw.size();
    while (b < e && raw[b] == ' ') ++b;
    while (e > b && raw[e - 1] == ' ') --e;
    const std::string_view trimmed = raw.substr(b, e - b);
    const std::string_view text = trimmed.empty() ? raw : trimmed;
    const std::size_t before = trimmed.empty() ? raw.size() : trimmed.substr(0, trimmed.find('.')).size();
    const std::size_t d = before <= 6 ? 2 : 3;
    out = putText(out, part(text, 0, d));
    *out++ = ';';
    out = putText(out, part(text, d, 2));
    *out++ = ';';
    return putText(out, part(text, d + 2, 2));
}

// The point line written at out, which has room for pointLineRoom(f) characters.
char* putPointLine(char* out, std::string_view record, const CoordinateFields& f) {
    auto text = [&](std::int32_t start, std::int32_t width) {
        return part(record, static_cast<std::size_t>(std::max(start - 1, 0)), static_cast<std::size_t>(std::max(width, 0)));
    };
    out = putCutCoordinate(out, text(f.latitudeStart, f.latitudeWidth));
    *out++ = '+';
    return putCutCoordinate(out, text(f.longitudeStart, f.longitudeWidth));
}

std::size_t pointLineRoom(const CoordinateFields& f) {
    return static_cast<std::size_t>(std::max(f.latitudeWidth, 0) + std::max(f.longitudeWidth, 0)) + 8;
}

// Cuts one coordinate of a row like putCutCoordinate, a word at a time:
// s[0, w) may be read up to a row's slack past its end, and up to 7 bytes
// past the end of what is written are overwritten.
char* putCutField(char* out, const char* s, std::size_t w) {
    const fieldcut::Span span = fieldcut::trimBlanks(s, w);
    const char* text = s;
    std::size_t n = w, before = w;
    if (span.begin != span.end) {
        text = s + span.begin;
        n = span.end - span.begin;
        before = fieldcut::find(text, n, '.');
    }
    const std::size_t d = before <= 6 ? 2 : 3;
    const std::size_t degrees = std::min(d, n);
    const std::size_t minutes = n > d ? std::min<std::size_t>(n - d, 2) : 0;
    const std::size_t seconds = n > d + 2 ? std::min<std::size_t>(n - d - 2, 2) : 0;
    std::memcpy(out, text, 4);
    out += degrees;
    *out++ = ';';
    std::memcpy(out, text + d, 2);
    out += minutes;
    *out++ = ';';
    std::memcpy(out, text + d + 2, 2);
    return out + seconds;
}

// putCutField for a field of at most 8 characters (keep masks them in a
// word) whose trimmed text holds all three pieces whole: the pieces are
// moved within one word. Up to 9 bytes are written.
inline char* putCutCoordinateField(char* out, const char* s, std::size_t w, std::uint64_t keep) {
    using namespace fieldcut;
    if (w <= 8) {
        const std::uint64_t v = (load8(s) & keep) | (kOnes * ' ' & ~keep);
        const std::uint64_t other = bytesOtherThan(v, ' ');
        if (other != 0) {
            const auto b = static_cast<unsigned>(std::countr_zero(other)) >> 3;
            const auto e = 8 - (static_cast<unsigned>(std::countl_zero(other)) >> 3);
            const std::uint64_t dots = ~bytesOtherThan(v, '.') & kHigh;
            const unsigned before = (dots != 0 ? static_cast<unsigned>(std::countr_zero(dots)) >> 3 : e) - b;
            const unsigned d = before <= 6 ? 2 : 3;
            if (b + d + 4 <= e) {
                const std::uint64_t t = v >> (8 * b);
                const unsigned at = 8 * d;
                const std::uint64_t word = (t & ((std::uint64_t{1} << at) - 1)) | (std::uint64_t{';'} << at) |
                                           ((t >> at & 0xFFFF) << (at + 8)) | (std::uint64_t{';'} << (at + 24)) |
                                           ((t >> (at + 16) & 0xFFFF) << (at + 32));
                std::memcpy(out, &word, 8);
                out[8] = static_cast<char>(t >> (at + 24));  // the last digit of DDD;MM;SS
                return out + d + 6;
            }
        }
    }
    return putCutField(out, s, w);
}

// One coordinate field as the files cut it. A field of one to eight digits
// (the usual DDMMSS or DDDMMSS filling its field) is cut the same way in
// every record: its pieces are moved within one word by masks made once.
class CoordinateCutter {
public:
    CoordinateCutter(std::int32_t at, std::size_t width) : at_(at < 0 ? 0 : static_cast<std::size_t>(at)), w_(width) {
        if (w_ > 8) return;
        using fieldcut::kOnes;
        keep_ = w_ == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * w_)) - 1;
        if (w_ == 0) return;
        zeros_ = kOnes * '0' & ~keep_;
        const std::size_t d = w_ <= 6 ? 2 : 3;
        const std::size_t p1 = std::min(d, w_), p2 = w_ > d ? std::min<std::size_t>(w_ - d, 2) : 0;
        const std::size_t p3 = w_ > d + 2 ? std::min<std::size_t>(w_ - d - 2, 2) : 0;
        auto bytes = [](std::size_t from, std::size_t n) {
            std::uint64_t m = 0;
            for (std::size_t k = from; k < from + n && k < 8; ++k) m |= std::uint64_t{0xFF} << (8 * k);
            return m;
        };
        d_ = d;
        p1_ = p1;
        p2_ = p2;
        p3_ = p3;
        first_ = bytes(0, p1);
        second_ = bytes(p1 + 1, p2);  // from d: one byte on, as p1 == d when there is a second piece
        third_ = bytes(p1 + p2 + 2, p3);
        semicolons_ = (std::uint64_t{';'} << (8 * p1)) | (std::uint64_t{';'} << (8 * (p1 + p2 + 1)));
        length_ = p1 + p2 + p3 + 2;
        digits_ = true;
    }

    [[gnu::always_inline]] char* put(char* out, const char* row) const {
        using namespace fieldcut;
        const char* const s = row + at_;
        if (digits_) [[likely]] {
            const std::uint64_t v = (load8(s) & keep_) | zeros_;
            if ((((v + kOnes * 0x46) | (v - kOnes * '0')) & kHigh) == 0) {
                const std::uint64_t word = (v & first_) | (v << 8 & second_) | (v << 16 & third_) | semicolons_;
                std::memcpy(out, &word, 8);
                out[8] = static_cast<char>(v >> 48);  // the last digit of DDD;MM;SS
                return out + length_;
            }
        }
        return putOther(out, s);
    }

    bool cutsDigits() const { return digits_; }
    std::size_t at() const { return at_; }
    std::size_t width() const { return w_; }
    // The line of a field of digits, byte by byte: a row offset, or below 0 a character (-c).
    std::vector<int> digitLine() const {
        std::vector<int> line;
        const auto at = static_cast<int>(at_), d = static_cast<int>(d_);
        for (int k = 0; k < static_cast<int>(p1_); ++k) line.push_back(at + k);
        line.push_back(-';');
        for (int k = 0; k < static_cast<int>(p2_); ++k) line.push_back(at + d + k);
        line.push_back(-';');
        for (int k = 0; k < static_cast<int>(p3_); ++k) line.push_back(at + d + 2 + k);
        return line;
    }

private:
    [[gnu::noinline]] char* putOther(char* out, const char* s) const { return putCutCoordinateField(out, s, w_, keep_); }

    std::size_t at_, w_;
    bool digits_ = false;
    std::uint64_t keep_ = ~std::uint64_t{0}, zeros_ = 0, first_ = 0, second_ = 0, third_ = 0, semicolons_ = 0;
    std::size_t length_ = 0, d_ = 0, p1_ = 0, p2_ = 0, p3_ = 0;
};

// A point line written at p from a relevé's row, field by field.
struct PointLine {
    HeaderRecordRows::View rows;
    CoordinateCutter latitude, longitude;
    [[gnu::always_inline]] char* operator()(char* p, std::int32_t releveId) const {
        const char* const row = rows.row(releveId);
        p = latitude.put(p, row);
        *p++ = '+';
        p = longitude.put(p, row);
        *p++ = '\r';
        *p++ = '\n';
        return p;
    }
};

#if KAVRO_SHUFFLED_POINTS
// The point line when both coordinates are digits only, as they usually are:
// moved out of the row's first 16 bytes by two byte shuffles, after one
// compare for the digits. Other rows go field by field.
class ShuffledPointLine {
public:
    static std::optional<ShuffledPointLine> make(const PointLine& line) {
        if (!line.latitude.cutsDigits() || !line.longitude.cutsDigits()) return std::nullopt;
        if (line.latitude.at() + line.latitude.width() > 16 || line.longitude.at() + line.longitude.width() > 16)
            return std::nullopt;
        std::vector<int> bytes = line.latitude.digitLine();
        bytes.push_back(-'+');
        for (const int b : line.longitude.digitLine()) bytes.push_back(b);
        bytes.push_back(-'\r');
        bytes.push_back(-'\n');
        alignas(16) std::array<char, 32> control{}, characters{};
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            control[k] = static_cast<char>(bytes[k] >= 0 ? bytes[k] : 0x80);
            characters[k] = static_cast<char>(bytes[k] >= 0 ? 0 : -bytes[k]);
        }
        ShuffledPointLine shuffled(line);
        shuffled.length_ = bytes.size();
        std::memcpy(&shuffled.control_, control.data(), 32);
        std::memcpy(&shuffled.characters_, characters.data(), 32);
        for (const CoordinateCutter* c : {&line.latitude, &line.longitude})
            for (std::size_t k = c->at(); k < c->at() + c->width(); ++k) shuffled.digits_ |= 1 << k;
        return shuffled;
    }

    __attribute__((target("ssse3"))) char* operator()(char* p, std::int32_t releveId) const {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_.rows.row(releveId)));
        const __m128i nine = _mm_set1_epi8(9);
        const __m128i value = _mm_sub_epi8(row, _mm_set1_epi8('0'));
        const int digits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(value, nine), nine));
        if ((digits & digits_) != digits_) return line_(p, releveId);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_shuffle_epi8(row, control_[0]), characters_[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16),
                         _mm_or_si128(_mm_shuffle_epi8(row, control_[1]), characters_[1]));
        return p + length_;
    }

private:
    explicit ShuffledPointLine(const PointLine& line) : line_(line) {}
    PointLine line_;
    __m128i control_[2], characters_[2];
    int digits_ = 0;
    std::size_t length_ = 0;
};
#endif

// The distribution file put together in blocks with room after the last
// line, handed on whole; the names go to their own sink.
class DmapGroups {
public:
    DmapGroups(TextSink& distribution, TextSink& names, std::size_t lineRoom)
        : dis_(distribution), nam_(names), block_(kBlock + lineRoom + 64, ' '), p_(block_.data()) {
        groupLine();
    }
    void name(std::string_view text) { nam_.line(" " + std::to_string(g_) + std::string(text)); }
    // Where the next line goes, and where a block is full: lines are written
    // at p and handed back through resume(p) before any other call.
    char* at() const { return p_; }
    const char* full() const { return block_.data() + kBlock; }
    char* resume(char* p) {
        p_ = p;
        lineDone();
        return p_;
    }
    void next() {
        put("-1\r\n\r\n");
        ++g_;
        groupLine();
    }
    void end() {
        put("-1\r\n");
        flush();
    }
    std::int32_t group() const { return g_; }

private:
    static constexpr std::size_t kBlock = TextSink::kBlockSize;
    void lineDone() {
        if (p_ >= full()) flush();
    }
    void groupLine() { put(" " + std::to_string(g_) + " \r\n"); }
    void put(std::string_view text) {
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
        lineDone();
    }
    void flush() {
        dis_.put(std::string_view(block_.data(), static_cast<std::size_t>(p_ - block_.data())));
        p_ = block_.data();
    }
    TextSink& dis_;
    TextSink& nam_;
    std::string block_;
    char* p_;
    std::int32_t g_ = 1;
};

// The groups of points as the grouping asks; false when cancelled.
template <typename Point>
[[gnu::always_inline]] inline bool writeGroups(DmapGroups& out, const Table& t, const DmapOptions& o,
                                               const ProgressReport& progress, const Point& point) {
    // The loops keep what they read in locals: the bytes written could alias
    // anything read through a reference.
    const std::int32_t count = t.releveCount;
    const ReleveNumber* const numbers = t.releveNumbers.data();
    const char* const full = out.full();
    char* p = out.at();
    switch (o.grouping) {
    case DmapGrouping::ByReleves: {
        out.name("  " + o.releveColourName + " releve group");
        const ColourEntry* const colours = t.releveColours.data();
        const std::int32_t colour = o.colourIndex;
        for (std::int32_t c = 1; c <= count; ++c) {
            if ((c & 1023) == 0 && !reportProgress(progress, c, count)) return false;
            if (colours[c].index != colour) continue;
            p = point(p, numbers[c].id);
            if (p >= full) p = out.resume(p);
        }
        break;
    }
    case DmapGrouping::BySpecies:
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            if (!reportProgress(progress, r, t.shownSpeciesCount)) return false;
            if (t.speciesColours[r].index != o.colourIndex) continue;
            out.name("  " + t.speciesRecords[r].name);
            const std::int32_t id = t.speciesRecords[r].id;
            if (id >= 1 && id < static_cast<std::int32_t>(t.speciesOccurrences.size())) {
                const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(id)];
                const char* const cells = s.data();
                const std::size_t size = s.size();
                for (std::size_t k = 0; k + kCellSize <= size; k += kCellSize) {
                    p = point(p, packedCellAt(std::string_view(cells, size), k).number);
                    if (p >= full) p = out.resume(p);
                }
            }
            out.resume(p);
            out.next();
            p = out.at();
        }
        break;
    case DmapGrouping::AllTable: {
        out.name(" Releve group No  1");
        const std::int32_t* const groups = o.groups.data();
        const auto groupCount = static_cast<std::int32_t>(o.groups.size());
        for (std::int32_t c = 1; c <= count; ++c) {
            if ((c & 1023) == 0 && !reportProgress(progress, c, count)) return false;
            p = point(p, numbers[c].id);
            if (p >= full) p = out.resume(p);
            if (c == count) break;
            const std::int32_t here = c < groupCount ? groups[c] : 1;
            const std::int32_t after = c + 1 < groupCount ? groups[c + 1] : here;
            if (after != here) {
                out.resume(p);
                out.next();
                out.name(" Releve group No  " + std::to_string(out.group()));
                p = out.at();
            }
        }
        break;
    }
    }
    out.resume(p);
    return true;
}

#if KAVRO_SHUFFLED_POINTS
__attribute__((target("ssse3"))) bool writeShuffledGroups(DmapGroups& out, const Table& t, const DmapOptions& o,
                                                         const ProgressReport& progress, const ShuffledPointLine& point) {
    return writeGroups(out, t, o, progress, point);
}
#endif

}  // namespace

std::optional<CoordinateFields> findCoordinateFields(const HeaderFieldTable& layout) {
    CoordinateFields f;
    bool latitude = false, longitude = false;
    for (std::int32_t k = 1; k <= layout.fieldCount; ++k) {
        const std::string name = toUpperAscii(trim(layout.fields[static_cast<std::size_t>(k)].name));
        const std::int32_t start = layout.fields[static_cast<std::size_t>(k)].start;
        const std::int32_t width =
            rangeInRecord(std::max(start - 1, 0), layout.fieldLength(k), layout.recordLength).length;
        if (name == "LATITUDE") {
            f.latitudeStart = start;
            f.latitudeWidth = width;
            latitude = true;
        } else if (name == "LONGITUDE") {
            f.longitudeStart = start;
            f.longitudeWidth = width;
            longitude = true;
        }
    }
    if (!latitude || !longitude) return std::nullopt;
    return f;
}

std::string dmapPointLine(std::string_view record, const CoordinateFields& f) {
    std::string line(pointLineRoom(f), ' ');
    line.resize(static_cast<std::size_t>(putPointLine(line.data(), record, f) - line.data()));
    return line;
}

std::vector<RecordRange> dmapRanges(const CoordinateFields& f) {
    return {{std::max(f.latitudeStart - 1, 0), std::max(f.latitudeWidth, 0)},
            {std::max(f.longitudeStart - 1, 0), std::max(f.longitudeWidth, 0)}};
}

bool writeDmapFiles(const Table& t, const CoordinateFields& fields, const HeaderRecordRows& records,
                    const DmapOptions& o, TextSink& distribution, TextSink& names, const ProgressReport& progress) {
    const std::vector<RecordRange> ranges = dmapRanges(fields);
    const std::int32_t latitudeAt = records.offsetOf(ranges[0]), longitudeAt = records.offsetOf(ranges[1]);
    const std::size_t latitudeWidth = latitudeAt < 0 ? 0 : static_cast<std::size_t>(ranges[0].length);
    const std::size_t longitudeWidth = longitudeAt < 0 ? 0 : static_cast<std::size_t>(ranges[1].length);
    DmapGroups out(distribution, names, latitudeWidth + longitudeWidth + 32);
    const PointLine line{records.view(), CoordinateCutter(latitudeAt, latitudeWidth),
                         CoordinateCutter(longitudeAt, longitudeWidth)};
    bool finished = false;
#if KAVRO_SHUFFLED_POINTS
    const auto shuffled = __builtin_cpu_supports("ssse3") ? ShuffledPointLine::make(line) : std::nullopt;
    if (shuffled)
        finished = writeShuffledGroups(out, t, o, progress, *shuffled);
    else
#endif
        finished = writeGroups(out, t, o, progress, line);
    if (!finished) return false;
    out.end();
    return true;
}

}  // namespace kavro
