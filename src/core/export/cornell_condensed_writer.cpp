#include "core/export/cornell_condensed_writer.h"

#include <charconv>

#include "core/util/numtext.h"

namespace kavro {

namespace {

void appendRight(std::string& out, std::int64_t n, std::size_t width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out += rightAlign(std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

std::string pattern(int decimals) { return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0"; }

}  // namespace

CornellWriter::CornellWriter(TextSink& out, const CornellLayout& layout) : out_(out), layout_(layout) {
    out_.line(leftAlign(layout_.title, 70) + "T");
    out_.line(leftAlign(layout_.format, 69) + std::to_string(layout_.pairsPerRecord));
}

void CornellWriter::addPair(std::int32_t sample, std::int32_t species, double value) {
    if (pending_ == 0) {
        record_.clear();
        appendRight(record_, sample, 5);
    }
    appendRight(record_, species, 5);
    record_ += rightAlign(formatNumber(value, pattern(layout_.valueDecimals)), 8);
    if (++pending_ == layout_.pairsPerRecord) {
        out_.line(record_);
        pending_ = 0;
    }
}

void CornellWriter::endSample() {
    if (pending_ > 0) out_.line(record_);
    pending_ = 0;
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
