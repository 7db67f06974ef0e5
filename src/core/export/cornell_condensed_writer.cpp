#include "core/export/cornell_condensed_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// n right-aligned in width characters at out (callers check that it fits).
void putRight(char* out, std::int64_t n, std::size_t width) {
    if (width == 5 && n >= 0 && n <= 99999) {
        // The common case, a number of a five-character field, without a library call.
        int k = 4;
        do {
            out[k--] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (; k >= 0; --k) out[k] = ' ';
        return;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const auto length = std::min(static_cast<std::size_t>(end - digits), width);
    std::memset(out, ' ', width - length);
    std::memcpy(out + width - length, digits, length);
}

// Records are handed on in blocks of this size, the sink's usual one.
constexpr std::size_t kBlock = std::size_t{1} << 16;
// Room past the last character for the 8-byte stores that run over it.
constexpr std::size_t kOverhang = 16;

std::string pattern(int decimals) { return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0"; }

}  // namespace

CornellWriter::CornellWriter(TextSink& out, const CornellLayout& layout) : out_(out), layout_(layout) {
    layout_.pairsPerRecord = std::clamp(layout_.pairsPerRecord, 1, 9);
    out_.line(leftAlign(layout_.title, 70) + "T");
    out_.line(leftAlign(layout_.format, 69) + std::to_string(layout_.pairsPerRecord));
}

std::string CornellWriter::valueText(double value) const {
    return rightAlign(formatNumber(value, pattern(layout_.valueDecimals)), 8);
}

void CornellWriter::addPair(std::int32_t sample, std::int32_t species, double value) {
    // Synoptic values are whole numbers: their texts are made once.
    if (value >= 0 && value <= 1000 && value == static_cast<double>(static_cast<int>(value))) {
        if (wholeTexts_.empty())
            for (int v = 0; v <= 1000; ++v) wholeTexts_.push_back(valueText(v));
        addPairText(sample, species, wholeTexts_[static_cast<std::size_t>(value)]);
        return;
    }
    addPairText(sample, species, valueText(value));
}

std::uint64_t CornellWriter::numberWord(std::int32_t number) {
    char text[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (number >= 0 && number <= 99999) {
        // Every sample and species number comes here: five digits from two
        // pairs and one digit, not a division per digit, then the leading
        // zeros blanked.
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        const auto n = static_cast<std::uint32_t>(number);
        const std::uint32_t rest = n % 10000;
        text[0] = static_cast<char>('0' + n / 10000);
        std::memcpy(text + 1, kPairs + 2 * (rest / 100), 2);
        std::memcpy(text + 3, kPairs + 2 * (rest % 100), 2);
        const int blanks = (n < 10) + (n < 100) + (n < 1000) + (n < 10000);
        for (int k = 0; k < blanks; ++k) text[k] = ' ';
        std::uint64_t word;
        std::memcpy(&word, text, 8);
        return word;
    }
    putRight(text, number, 5);
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    return word;
}

std::uint64_t CornellWriter::valueWord(std::string_view value8) {
    char text[8];
    putValue(text, value8);
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    return word;
}

char* CornellWriter::room(std::size_t bytes) {
    if (length_ >= kBlock) {
        out_.put(std::string_view(records_.data(), length_));
        length_ = 0;
    }
    if (records_.size() < length_ + bytes + kOverhang)
        records_.resize(std::max(length_ + bytes + kOverhang, kBlock + kBlock / 4));
    return records_.data() + length_;
}

void CornellWriter::addSampleWords(std::int32_t sample, std::span<const PairWords> pairs) {
    if (pairs.empty()) return;
    const auto perRecord = static_cast<std::size_t>(layout_.pairsPerRecord);
    // Each pair's 13 characters, and a number and CR LF for every record begun or ended.
    char* p = room(pairs.size() * 13 + (pairs.size() / perRecord + 2) * 7);
    const std::uint64_t sampleWord = numberWord(sample);
    // A pair is two 8-byte stores: the number's word, then the value's over
    // its last three bytes. The sample's word likewise runs into the pair after it.
    auto put = [&p](const PairWords& pair) __attribute__((always_inline)) {
        std::memcpy(p, &pair.species, 8);
        std::memcpy(p + 5, &pair.value, 8);
        p += 13;
    };
    const PairWords* pair = pairs.data();
    const PairWords* const end = pair + pairs.size();
    std::size_t pending = static_cast<std::size_t>(pending_);
    for (; pending != 0 && pair != end; ++pair) {
        put(*pair);
        if (++pending == perRecord) {
            std::memcpy(p, "\r\n", 2);
            p += 2;
            pending = 0;
        }
    }
    if (perRecord == 5) {
        // Whole records of the usual layout without a count per pair.
        for (; end - pair >= 5; pair += 5) {
            std::memcpy(p, &sampleWord, 8);
            p += 5;
            put(pair[0]);
            put(pair[1]);
            put(pair[2]);
            put(pair[3]);
            put(pair[4]);
            std::memcpy(p, "\r\n", 2);
            p += 2;
        }
    }
    for (; pair != end; ++pair) {
        if (pending == 0) {
            std::memcpy(p, &sampleWord, 8);
            p += 5;
        }
        put(*pair);
        if (++pending == perRecord) {
            std::memcpy(p, "\r\n", 2);
            p += 2;
            pending = 0;
        }
    }
    length_ = static_cast<std::size_t>(p - records_.data());
    pending_ = static_cast<int>(pending);
}

void CornellWriter::startRecord(std::int32_t sample) {
    // Room for a whole record: at most 5 + 9 x 13 characters and CR LF.
    putRight(room(5 + 9 * 13 + 2), sample, 5);
    length_ += 5;
}

void CornellWriter::putSpecies(char* at, std::int32_t species) {
    // A file has few species numbers and many pairs: each number's text is made once.
    if (species >= 0 && species <= kCornellLargestNumber) {
        const auto n = static_cast<std::size_t>(species);
        if (n >= numberTexts_.size()) numberTexts_.resize(std::max(n + 1, 2 * numberTexts_.size()), std::array<char, 5>{});
        std::array<char, 5>& text = numberTexts_[n];
        if (text[0] == '\0') putRight(text.data(), species, 5);
        std::memcpy(at, text.data(), 5);
    } else {
        putRight(at, species, 5);
    }
}

void CornellWriter::putValue(char* at, std::string_view value8) {
    if (value8.size() >= 8) {
        std::memcpy(at, value8.data(), 8);
    } else {
        std::memset(at, ' ', 8 - value8.size());
        value8.copy(at + 8 - value8.size(), value8.size());
    }
}

void CornellWriter::endSample() {
    if (pending_ > 0) endRecord();
}

void CornellWriter::endRecords() {
    endSample();
    if (length_ > 0) out_.put(std::string_view(records_.data(), length_));
    length_ = 0;
    out_.line("0000");
}

void CornellWriter::names(std::span<const std::string> names) {
    CornellNameLines lines(out_);
    for (const std::string& n : names) lines.add(n);
    lines.end();
}

void CornellNameLines::add(std::string_view name8) {
    if (line_.size() < length_ + name8.size() + 2) line_.resize(std::max<std::size_t>(length_ + name8.size() + 2, 82));
    if (name8.size() == 8) std::memcpy(line_.data() + length_, name8.data(), 8);
    else name8.copy(line_.data() + length_, name8.size());
    length_ += name8.size();
    if (++count_ == 10) end();
}

void CornellNameLines::end() {
    if (count_ > 0) {
        line_[length_] = '\r';
        line_[length_ + 1] = '\n';
        out_.put(std::string_view(line_.data(), length_ + 2));
    }
    length_ = 0;
    count_ = 0;
}

}  // namespace kavro
