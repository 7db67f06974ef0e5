/*
 * Analyses one column of the synoptic table into lists of diagnostic, constant and dominant
 * species and a few averages. A first pass over the shown species counts each through
 * ColumnCounting and fills the first two lists and the running sums. A second pass goes through
 * the relevés of the column and counts high covers per species row for the dominant list. Each
 * list is ordered as it is finished, and the cross-references between them are added last.
 */
#include "core/synoptic/columns/constancy_column.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/thresholds.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

struct Collected {
    double value;  // as shown, for the order
    SpeciesLine line;
};

// The cast keeps std::tolower from getting a negative value. Bytes from 128 up stay as they are,
// so letters outside ASCII still differ by case.
int lowerAscii(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u < 128 ? std::tolower(u) : u;
}

int compareCaseless(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = lowerAscii(a[i]), y = lowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Highest value first, equal values by falling text; the cap keeps the highest.
std::vector<SpeciesLine> ordered(std::vector<Collected> lines, std::size_t cap) {
    // The values are those shown, so 45.04 and 45.01 tie as 45.0 and the text decides, with Z
    // before A.
    std::sort(lines.begin(), lines.end(), [](const Collected& a, const Collected& b) {
        if (a.value != b.value) return a.value > b.value;
        return compareCaseless(a.line.text, b.line.text) > 0;
    });
    if (lines.size() > cap) lines.resize(cap);
    std::vector<SpeciesLine> out;
    out.reserve(lines.size());
    for (Collected& c : lines) out.push_back(std::move(c.line));
    return out;
}

std::string namePart(const Table& t, std::int32_t r) {
    const auto ri = static_cast<std::size_t>(r);
    const int layer = ri < t.speciesLayers.size() ? t.speciesLayers[ri] : 0;
    // The remainder keeps the layer to one digit (16 gives 6), so this part has the fixed length
    // that insertMark() counts back over.
    return " " + trim(t.speciesRecords[ri].name) + " [" + std::to_string(layer % 10) + "]";
}

std::unordered_set<std::int32_t> idsOf(const std::vector<SpeciesLine>& lines) {
    std::unordered_set<std::int32_t> ids;
    for (const SpeciesLine& l : lines) ids.insert(l.speciesId);
    return ids;
}

// The mark goes before the layer part, the line's last four characters.
void insertMark(SpeciesLine& line, const std::string& mark) {
    if (mark.empty() || line.text.size() < 4) return;
    line.text.insert(line.text.size() - 4, mark);
}

void markReferences(ConstancyColumn& a) {
    // The IDs come from the lists after their caps, so a species cut from a list is not referred
    // to as being in it.
    const auto dg = idsOf(a.diagnostic), c = idsOf(a.constant), dm = idsOf(a.dominant);
    auto pick = [](bool first, bool second, const char* one, const char* two, const char* both) -> std::string {
        return first && second ? both : first ? one : second ? two : "";
    };
    for (SpeciesLine& l : a.diagnostic)
        insertMark(l, pick(c.count(l.speciesId), dm.count(l.speciesId), " (C)", " (Dm)", " (C, Dm)"));
    for (SpeciesLine& l : a.constant)
        insertMark(l, pick(dg.count(l.speciesId), dm.count(l.speciesId), " (Dg)", " (Dm)", " (Dg, Dm)"));
    // Dominant lines end in an extra space, so the insertion point falls after the space before
    // the bracket; the mark therefore brings its own closing space, as in "(Dg) [6]".
    for (SpeciesLine& l : a.dominant)
        insertMark(l, pick(dg.count(l.speciesId), c.count(l.speciesId), " (Dg) ", " (C) ", " (Dg, C) "));
}

}  // namespace

std::optional<ConstancyColumn> analyseConstancyColumn(const Table& t, const SynopticSetup& setup,
                                                      const GroupCountingOptions& options,
                                                      const ConstancyColumnParams& p, const ProgressReport& report) {
    ConstancyColumn a;
    a.column = p.column;
    ColumnCounting counting(t, setup, options);
    const std::int32_t c = p.column;
    // A column out of range returns a result with just its number set; an empty optional means the
    // report asked to stop.
    if (c < 1 || c > counting.G()) return a;
    const double Nc = counting.groupSize(c);
    a.releves = static_cast<std::int32_t>(Nc);
    const std::int32_t shown = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    const std::int64_t total = static_cast<std::int64_t>(shown) + t.releveCount;
    const double N = t.releveCount;

    double T = 0, P = 0, D = 0;
    std::int32_t K = 0;
    std::vector<Collected> diagnostic, constant, dominant;
    for (std::int32_t r = 1; r <= shown; ++r) {
        if ((r & 255) == 0 && !reportProgress(report, r, total)) return std::nullopt;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        if (rec.name.starts_with("###")) continue;
        const auto id = static_cast<std::size_t>(rec.id);
        counting.count(id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view());
        const double Wc = counting.weight(c);
        T += Wc;
        // The rounded value is also the one tested against the threshold: 5 of 8 is 62.5, becomes
        // 62 and does not pass a threshold of 62.
        const double f = Nc > 0 ? roundHalfEven(100 * Wc / Nc) : 0;
        const std::int32_t on = counting.total();
        double F = counting.fidelity(c);
        // The species must be at least as concentrated in the column as relevés are: if the column
        // holds 10 of 100 relevés, a species with 20 occurrences needs 2 of them here.
        if (F >= 0 && on > 0 && counting.occurrences(c) / static_cast<double>(on) >= Nc / N) {
            P += F;
            ++K;
        }
        // Comes after the average above, where a negative fidelity must be left out and not
        // counted as 0.
        if (F < 0) F = 0;
        if (exceedsThreshold(F, p.fidelityThreshold)) {
            D += F;
            const std::string value = formatNumber(F, "0.0");
            // Reading the formatted text back makes the order follow the shown decimal, while D
            // adds the unrounded fidelity.
            diagnostic.push_back({readLeadingNumber(value), {padLeft(value, 6) + namePart(t, r), rec.id}});
        }
        if (f > p.frequencyThreshold && (!exceedsThreshold(F, p.fidelityThreshold) || p.includeDiagnostic))
            constant.push_back({f, {padLeft(std::to_string(static_cast<std::int32_t>(f)), 4) + namePart(t, r), rec.id}});
    }
    a.diagnostic = ordered(std::move(diagnostic), kMaxDiagnosticLines);
    a.constant = ordered(std::move(constant), kMaxConstantLines);
    if (Nc > 0) a.averageSpecies = T / Nc;
    if (K > 0) a.averagePositiveFidelity = P / K;
    // Uses the average set just above. With D = 60 and 20 species on average it is 61 / 20 = 3.05;
    // the 1 keeps it above 0 without diagnostic species.
    if (T > 0) a.sharpness = (1 + D) / a.averageSpecies;

    // Dominant species: the covers above the threshold in the column's relevés.
    std::vector<std::int32_t> dominance(static_cast<std::size_t>(std::max(shown, 0)) + 1, 0);
    const std::int32_t columns = std::min<std::int32_t>(t.releveCount, static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1);
    for (std::int32_t i = 1; i <= columns; ++i) {
        if ((i & 1023) == 0 && !reportProgress(report, shown + i, total)) return std::nullopt;
        if (t.releveGroupNumbers[static_cast<std::size_t>(i)] != c) continue;
        const auto rid = static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(i)].id);
        if (rid >= t.releveOccurrences.size()) continue;
        const std::string& s = t.releveOccurrences[rid];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            if (!(coverPercent(packedCellAt(s, pos).cover) > p.coverThreshold)) continue;
            const std::int32_t sid = packedCellAt(s, pos).number;
            if (sid < 0 || static_cast<std::size_t>(sid) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(sid)];
            // Cells whose species has no shown row are passed over, so the index stays within
            // dominance.
            if (row >= 1 && row <= shown) ++dominance[static_cast<std::size_t>(row)];
        }
    }
    for (std::int32_t r = 1; r <= shown && Nc > 0; ++r) {
        const std::int32_t count = dominance[static_cast<std::size_t>(r)];
        // Unlike the frequency, the share is tested before rounding: 3 of 8 passes a minimum of
        // 37.5 and is shown as 38.
        if (count <= 0 || !(100.0 * count / Nc >= p.minimumShare)) continue;
        const double share = roundHalfEven(100.0 * count / Nc);
        dominant.push_back({share,
                            {padLeft(std::to_string(static_cast<std::int32_t>(share)), 5) + namePart(t, r) + " ",
                             t.speciesRecords[static_cast<std::size_t>(r)].id}});
    }
    a.dominant = ordered(std::move(dominant), static_cast<std::size_t>(-1));
    // Marking changes the texts that break ties, so it has to follow the ordering.
    if (p.showReferences) markReferences(a);
    return a;
}

std::string summaryText(const std::optional<double>& value) {
    return value ? formatNumber(*value, "###0.00") : std::string();
}

}  // namespace kavro
