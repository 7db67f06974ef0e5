#include "core/indicators/ecological_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/util/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

constexpr std::string_view kCounts =
    "Continentality; No of species with nonzero value;Moisture; No of species with nonzero value;"
    "Soil Reaction; No of species with nonzero value;Nutrients; No of species with nonzero value";

// The export's text, formed in place: figures are written straight into a
// block that goes to the sink when it is full.
class ExportText {
public:
    explicit ExportText(const ByteSink& sink) : sink_(sink), block_(kFlushBytes + kSlack, '\0') {}

    template <class Integer>
    void integer(Integer value) {
        at_ = std::to_chars(at_, at_ + 24, value).ptr;
    }
    void put(char c) { *at_++ = c; }
    void text(std::string_view t) {
        if (t.size() > static_cast<std::size_t>(end() - at_)) {
            if (!flush()) return;
            if (t.size() > kSlack / 2) {
                failed_ = failed_ || !sink_(t);
                return;
            }
        }
        std::memcpy(at_, t.data(), t.size());
        at_ += t.size();
    }
    void mean(double value) {
        if (char* e = writeFixedNumber(at_, value, 2)) at_ = e;
        else text(formatNumber(value, "0.00"));
    }
    void shannon(double sTimes100) {
        if (char* e = writeShannonIndex(at_, sTimes100)) at_ = e;
        else {
            const double index = shannonIndexFromScaledSum(sTimes100);
            text(generalNumber(index));
        }
    }
    // After each line: a full block goes to the sink.
    bool lineDone() {
        if (static_cast<std::size_t>(at_ - block_.data()) >= kFlushBytes) return flush();
        return !failed_;
    }
    bool flush() {
        if (!failed_ && at_ != block_.data()) failed_ = !sink_(std::string_view(block_.data(), static_cast<std::size_t>(at_ - block_.data())));
        at_ = block_.data();
        return !failed_;
    }

private:
    // Room for a line beyond a full block; a line's fast figures take a few hundred bytes.
    static constexpr std::size_t kSlack = 8192;
    char* end() { return block_.data() + block_.size(); }

    const ByteSink& sink_;
    std::string block_;
    char* at_ = block_.data();
    bool failed_ = false;
};

void writeMeans(ExportText& out, const IndicatorSums& s) {
    // The divisions first, side by side, before the text is written.
    double means[kIndicatorCount + 1];
    for (int k = 1; k <= kIndicatorCount; ++k)
        means[k] = s.sum[static_cast<std::size_t>(k)] / std::max(s.count[static_cast<std::size_t>(k)], 1);
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const std::int32_t count = s.count[static_cast<std::size_t>(k)];
        // No value: an empty mean and the count 0, which R reads as NA and 0.
        if (count > 0) out.mean(means[k]);
        out.put(';');
        out.integer(count);
        out.put(';');
    }
}

}  // namespace

std::string ecologicalExportHeader(EcologicalExport kind) {
    std::string h = kind == EcologicalExport::PerReleve
                        ? "Releve No; No of all species; Shannon-Wiener Index;Light; No of species with nonzero "
                          "value;Temperature; No of species with nonzero value;"
                        : "Group No; Releve No; No of all species; Light; No of species with nonzero "
                          "value;Temperature; No of species with nonzero value;";
    h += kCounts;
    // The data lines end in ";": so does the header, so that a reader sees
    // as many fields in both (R would otherwise take the first column as row names).
    h += ';';
    return h;
}

double shannonWiener(std::span<const int> covers) {
    if (covers.size() < 2) return 0.0;
    double total = 0;
    for (int c : covers) total += c;
    if (total <= 0) return 0.0;
    double s = 0;
    for (int c : covers) {
        if (c <= 0) continue;
        const double p = c / total;
        s += p * std::log(p);
    }
    return -s;
}

double shannonIndexFromScaledSum(double sTimes100) {
    // nearbyint rounds halves to even as roundHalfEven does: the shortest
    // decimal of a double ends in exactly .5 only where the double does.
    const double index = -(std::isfinite(sTimes100) ? std::nearbyint(sTimes100) : sTimes100) / 100.0;
    return index == 0.0 ? 0.0 : index;  // no "-0"
}

char* writeShannonIndex(char* out, double sTimes100) {
    const double hundredths = -std::nearbyint(sTimes100);
    if (!(std::fabs(hundredths) < 1e12)) return nullptr;
    // An index of whole hundredths, written as generalNumber writes it:
    // no trailing zeros, no zero before the point.
    auto h = static_cast<std::int64_t>(hundredths);
    if (h == 0) {
        *out++ = '0';
        return out;
    }
    if (h < 0) {
        *out++ = '-';
        h = -h;
    }
    if (h >= 100) out = std::to_chars(out, out + 16, h / 100).ptr;
    const auto cents = static_cast<int>(h % 100);
    if (cents == 0) return out;
    *out++ = '.';
    *out++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *out++ = static_cast<char>('0' + cents % 10);
    return out;
}

void appendShannonIndex(std::string& out, double sTimes100) {
    char text[kShannonIndexRoom];
    if (const char* end = writeShannonIndex(text, sTimes100)) out.append(text, static_cast<std::size_t>(end - text));
    else out += generalNumber(shannonIndexFromScaledSum(sTimes100));
}

double scaledShannonSum(std::span<const int> covers) {
    // c ln c for every percentage a cover code gives.
    static const std::array<double, 96> cLogC = [] {
        std::array<double, 96> t{};
        for (std::size_t c = 1; c < t.size(); ++c) t[c] = static_cast<double>(c) * std::log(static_cast<double>(c));
        return t;
    }();
    const auto exact = [&] { return -shannonWiener(covers) * 100.0; };
    if (covers.size() < 2) return exact();
    // sum p ln p = (sum c ln c) / T - ln T for p = c / T. It differs from the
    // sum of the terms by far less than the margin; only near a half of a
    // hundredth can the two round apart, and there the terms are summed.
    double total = 0, sum = 0;
    for (const int c : covers) {
        if (c < 0 || static_cast<std::size_t>(c) >= cLogC.size()) return exact();
        total += c;
        sum += cLogC[static_cast<std::size_t>(c)];
    }
    if (total <= 0) return exact();
    const double scaled = (sum / total - std::log(total)) * 100.0;
    if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6) return exact();
    return scaled;
}

double roundedShannonWiener(std::span<const int> covers) { return shannonIndexFromScaledSum(-shannonWiener(covers) * 100.0); }

bool writeEcologicalExport(const Table& t, const IndicatorInputs& in, const EcologicalExportInput& input,
                           const ByteSink& sink, const ProgressReport& progress) {
    const bool perReleve = input.kind == EcologicalExport::PerReleve;
    ExportText out(sink);
    out.text(ecologicalExportHeader(input.kind));
    out.text("\r\n");
    std::vector<int> covers;
    IndicatorSums s;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        // A report per 256 columns: the clock it reads costs as much as a column.
        if ((c & 255) == 1 && !reportProgress(progress, c, t.releveCount)) return false;
        const auto column = static_cast<std::size_t>(c);
        if (perReleve && t.releveColours[column].index != input.colourIndex) continue;
        covers.clear();
        const std::int32_t id = t.releveNumbers[column].id;
        if (perReleve)
            releveIndicatorSumsInto(s, t, in, id, [&](const ShownCell& cell) {
                if (cell.counted) covers.push_back(coverPercent(cell.cover));
            }, SumKinds::Plain);
        else
            releveIndicatorSumsInto(s, t, in, id, SumKinds::Plain);
        if (!perReleve) {
            out.integer(t.releveGroupNumbers[column]);
            out.put(';');
        }
        out.integer(t.releveNumbers[column].sourceNumber);
        out.put(';');
        out.integer(s.countedRows);
        out.put(';');
        if (perReleve) {
            out.put(' ');
            out.shannon(scaledShannonSum(covers));
            out.put(';');
        }
        writeMeans(out, s);
        out.put('\r');
        out.put('\n');
        if (!out.lineDone()) return false;
    }
    return out.flush();
}

}  // namespace kavro
