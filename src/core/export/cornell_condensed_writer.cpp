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

void CornellWriter::numberText(char* out5, std::int32_t number) { putRight(out5, number, 5); }

void CornellWriter::addSampleTexts(std::int32_t sample, std::span<const PairTexts> pairs) {
    if (pairs.empty()) return;
    const auto perRecord = static_cast<std::size_t>(layout_.pairsPerRecord);
    // Room for the pending record's rest and every new record whole.
    const std::size_t records = pairs.size() / perRecord + 2;
    if (records_.size() < length_ + records * (5 + 9 * 13 + 2))
        records_.resize(std::max(2 * records_.size(), length_ + records * (5 + 9 * 13 + 2)));
    char sampleText[5];
    putRight(sampleText, sample, 5);
    char* p = records_.data() + length_;
    std::size_t pending = static_cast<std::size_t>(pending_);
    for (const PairTexts& pair : pairs) {
        if (pending == 0) {
            std::memcpy(p, sampleText, 5);
            p += 5;
        }
        std::memcpy(p, pair.species5, 5);
        std::memcpy(p + 5, pair.value8, 8);
        p += 13;
        if (++pending == perRecord) {
            p[0] = '\r';
            p[1] = '\n';
            p += 2;
            pending = 0;
        }
    }
    length_ = static_cast<std::size_t>(p - records_.data());
    pending_ = static_cast<int>(pending);
}

void CornellWriter::startRecord(std::int32_t sample) {
    // Room for a whole record: at most 5 + 9 x 13 characters and CR LF.
    constexpr std::size_t kRecord = 5 + 9 * 13 + 2;
    if (records_.size() < length_ + kRecord) records_.resize(std::max<std::size_t>(2 * records_.size(), 4096) + kRecord);
    putRight(records_.data() + length_, sample, 5);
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
    if (length_ > 0) out_.put(std::string_view(records_.data(), length_));
    length_ = 0;
}

void CornellWriter::endRecords() {
    endSample();
    out_.line("0000");
}

void CornellWriter::names(std::span<const std::string> names) {
    CornellNameLines lines(out_);
    for (const std::string& n : names) lines.add(n);
    lines.end();
}

void CornellNameLines::add(std::string_view name8) {
    line_ += name8;
    if (++count_ == 10) end();
}

void CornellNameLines::end() {
    if (count_ > 0) out_.line(line_);
    line_.clear();
    count_ = 0;
}

}  // namespace kavro
