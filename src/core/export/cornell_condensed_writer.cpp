#include "core/export/cornell_condensed_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "core/util/digit_pairs.h"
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
constexpr std::size_t kBlock = TextSink::kBlockSize;
// Room past the last character for the 8-byte stores that run over it.
constexpr std::size_t kOverhang = 16;

std::string pattern(int decimals) { return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0"; }

}  // namespace

CornellWriter::CornellWriter(TextSink& out, const CornellLayout& layout) : out_(out), layout_(layout) {
    layout_.pairsPerRecord = std::clamp(layout_.pairsPerRecord, 1, 9);
    layout_.valueWidth = std::clamp(layout_.valueWidth, 1, 8);
    valueWidth_ = static_cast<std::size_t>(layout_.valueWidth);
    out_.line(leftAlign(layout_.title, 70) + "T");
    out_.line(leftAlign(layout_.format, 69) + std::to_string(layout_.pairsPerRecord));
}

std::string CornellWriter::valueText(double value) const {
    return rightAlign(formatNumber(value, pattern(layout_.valueDecimals)), valueWidth_);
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
        // Every sample and species number comes here: five digits from one
        // digit and two pairs, not a division per digit, then the leading
        // zeros blanked.
        const auto n = static_cast<std::uint32_t>(number);
        const std::uint32_t rest = n % 10000;
        const int blanks = (n < 10) + (n < 100) + (n < 1000) + (n < 10000);
        if constexpr (std::endian::native == std::endian::little) {
            // Put together in a register: characters stored one by one and
            // read back as a word would wait for the stores.
            std::uint16_t high, low;
            std::memcpy(&high, kDigitPairs + 2 * (rest / 100), 2);
            std::memcpy(&low, kDigitPairs + 2 * (rest % 100), 2);
            const std::uint64_t word = ('0' + n / 10000) | std::uint64_t{high} << 8 | std::uint64_t{low} << 24 |
                                       std::uint64_t{0x202020} << 40;
            const std::uint64_t lead = (std::uint64_t{1} << (8 * blanks)) - 1;
            return (word & ~lead) | (0x2020202020202020u & lead);
        }
        text[0] = static_cast<char>('0' + n / 10000);
        std::memcpy(text + 1, kDigitPairs + 2 * (rest / 100), 2);
        std::memcpy(text + 3, kDigitPairs + 2 * (rest % 100), 2);
        for (int k = 0; k < blanks; ++k) text[k] = ' ';
    } else {
        putRight(text, number, 5);
    }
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

void CornellWriter::putValue(char* at, std::string_view value, std::size_t width) {
    if (value.size() >= width) {
        std::memcpy(at, value.data(), width);
    } else {
        std::memset(at, ' ', width - value.size());
        value.copy(at + width - value.size(), value.size());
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
    char* const at = place(name8.size());
    if (name8.size() == 8) std::memcpy(at, name8.data(), 8);
    else name8.copy(at, name8.size());
    placed();
}

void CornellNameLines::addNumber(std::int64_t number) {
    // Written in place: characters put into a text first and then copied
    // as a word would make the copy wait for them.
    char* const at = place(8);
    std::memcpy(at, "        ", 8);
    std::to_chars(at, at + 8, number);
    placed();
}

char* CornellNameLines::place(std::size_t size) {
    if (lines_.size() < length_ + size + 2) lines_.resize(std::max(length_ + size + 2, kBlock + kBlock / 4));
    char* const at = lines_.data() + length_;
    length_ += size;
    return at;
}

void CornellNameLines::placed() {
    if (++count_ == 10) {
        std::memcpy(lines_.data() + length_, "\r\n", 2);
        length_ += 2;
        count_ = 0;
        if (length_ >= kBlock) handOn();
    }
}

void CornellNameLines::end() {
    if (count_ > 0) {
        std::memcpy(lines_.data() + length_, "\r\n", 2);
        length_ += 2;
    }
    handOn();
    count_ = 0;
}

void CornellNameLines::handOn() {
    if (length_ > 0) out_.put(std::string_view(lines_.data(), length_));
    length_ = 0;
}

}  // namespace kavro
