#include "core/similarity/association_export.h"

#include <algorithm>
#include <unordered_map>

#include "core/export/rtf_append.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_result.h"
#include "core/sorting/fifo_quicksort.h"
#include "core/stats/hypergeometric.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// A double as general text with a digit before the point ("0.5", "-0.25").
std::string generalText(double value) {
    std::string text = generalNumber(value);
    if (text.starts_with(".")) return "0" + text;
    if (text.starts_with("-.")) return "-0" + text.substr(1);
    return text;
}

std::int32_t cellsOf(const Table& t, std::int32_t row) {
    const std::int32_t id = t.speciesRecords[ix(row)].id;
    if (id < 1 || ix(id) >= t.speciesOccurrences.size()) return 0;
    return static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize);
}

// What the paragraphs read of every row, made once for the whole export:
// without it each start species trims and compares every row's name.
struct RowNames {
    std::vector<std::string> trimmed;     // [row] the name without its blanks
    std::vector<std::int32_t> nameClass;  // [row] equal for equal trimmed names
    std::vector<std::int32_t> classRows;  // [class] rows (no group rows) of that name
    std::vector<std::int32_t> partners;   // the rows that are no group rows, in order
};

RowNames rowNamesOf(const Table& t) {
    RowNames r;
    const std::size_t S = ix(t.shownSpeciesCount);
    r.trimmed.resize(S + 1);
    r.nameClass.assign(S + 1, 0);
    std::unordered_map<std::string, std::int32_t> classes;
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const std::string& name = t.speciesRecords[ix(row)].name;
        const bool group = isSpeciesGroupName(name);
        r.trimmed[ix(row)] = trim(name);
        const auto [it, added] =
            classes.try_emplace(r.trimmed[ix(row)], static_cast<std::int32_t>(r.classRows.size()));
        if (added) r.classRows.push_back(0);
        r.nameClass[ix(row)] = it->second;
        if (!group) {
            ++r.classRows[ix(it->second)];
            r.partners.push_back(row);
        }
    }
    return r;
}

std::string paragraph(const Table& t, std::int32_t s, const std::vector<std::int32_t>& n,
                      const std::vector<std::int32_t>& np, const AssociationExportOptions& o,
                      LogFactorials* logFactorials, AssociationValueCache* cache, const RowNames* names) {
    const std::string& startName = t.speciesRecords[ix(s)].name;
    if (isSpeciesGroupName(startName)) return {};
    const double N = t.releveCount;
    const std::int32_t Np = cellsOf(t, s);
    if (Np < 1 || Np < o.minFrequency || N - Np < 5) return {};

    // Positions 1..P: the partner rows (every shown row but group rows, the start row too).
    std::vector<std::int32_t> own;
    if (!names) own.reserve(ix(t.shownSpeciesCount));
    const std::vector<std::int32_t>& rows = names ? names->partners : own;
    std::vector<double> values(ix(t.shownSpeciesCount) + 1, 0.0);
    if (cache) cache->begin(t.releveCount);
    FidelityWork work;
    if (!names)
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
            if (!isSpeciesGroupName(t.speciesRecords[ix(r)].name)) own.push_back(r);
    for (const std::int32_t r : rows) {
        if (n[ix(r)] < o.minFrequency) continue;
        if (double* known = cache ? cache->find(n[ix(r)], np[ix(r)]) : nullptr) {
            values[ix(r)] = *known;
            continue;
        }
        values[ix(r)] = associationValue(N, Np, n[ix(r)], np[ix(r)], o.fidelity, work, logFactorials);
        if (cache) cache->keep(n[ix(r)], np[ix(r)], values[ix(r)]);
    }
    const auto P = static_cast<std::int32_t>(rows.size());
    // Keys compared in single precision, held beside their rows so the sort
    // reads no other array; only the ranks the paragraph reads are settled.
    struct Keyed {
        float key;
        std::int32_t row;
    };
    std::vector<Keyed> order(ix(P) + 1, Keyed{0, 0});
    for (std::int32_t p = 1; p <= P; ++p) {
        const std::int32_t r = rows[ix(p - 1)];
        order[ix(p)] = {static_cast<float>(values[ix(r)]), r};
    }
    const auto before = [](const Keyed& a, const Keyed& b) { return a.key > b.key; };
    sorting::QuicksortRules rules;
    // Every position but the start row itself is a partner.
    rules.onlyFirstPositions = o.partners + 1;
    sorting::fifoQuicksort(order, P, before, sorting::AllTaking{}, rules);

    // A name held by rows of several layers carries the row's layer, so that
    // the rows, the start among them, can be told apart.
    const auto shownName = [&](std::int32_t r) {
        std::string name = names ? names->trimmed[ix(r)] : trim(t.speciesRecords[ix(r)].name);
        std::int32_t namesakes = 0;
        if (names) {
            namesakes = names->classRows[ix(names->nameClass[ix(r)])];
        } else {
            for (const std::int32_t q : own) namesakes += trim(t.speciesRecords[ix(q)].name) == name ? 1 : 0;
        }
        if (namesakes > 1) name += associationLayerText(ix(r) < t.speciesLayers.size() ? t.speciesLayers[ix(r)] : 0);
        return rtfEscape(name);
    };
    std::string f = "{\\fs24\\f4\\b " + shownName(s) + " }{\\fs24\\f4 (freq. :" + std::to_string(Np) + ", ";
    std::int32_t written = 0;
    for (std::int32_t p = 1; p <= P && written < o.partners; ++p) {
        const std::int32_t r = order[ix(p)].row;
        if (r == s) {
            f += "max-u: " + generalText(values[ix(r)]) + "); ";
            continue;
        }
        f += shownName(r) + "; " + generalText(values[ix(r)]) + "; ";
        ++written;
    }
    return f + "  \\par}";
}

}  // namespace

void AssociationValueCache::begin(std::int32_t N) {
    if (N != N_ || values_.empty()) {
        N_ = N;
        values_.assign(static_cast<std::size_t>(kSmallNp) * (ix(N) + 1), 0.0);
        stamps_.assign(values_.size(), 0);
        stamp_ = 0;
    }
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
}

double* AssociationValueCache::find(std::int32_t n, std::int32_t np) {
    if (np < 0 || np >= kSmallNp || n < 0 || n > N_) return nullptr;
    const std::size_t k = ix(np) * (ix(N_) + 1) + ix(n);
    return stamps_[k] == stamp_ ? &values_[k] : nullptr;
}

void AssociationValueCache::keep(std::int32_t n, std::int32_t np, double value) {
    if (np < 0 || np >= kSmallNp || n < 0 || n > N_) return;
    const std::size_t k = ix(np) * (ix(N_) + 1) + ix(n);
    values_[k] = value;
    stamps_[k] = stamp_;
}

std::string associationExportParagraph(const Table& t, std::int32_t s, const std::vector<std::int32_t>& n,
                                       const std::vector<std::int32_t>& np, const AssociationExportOptions& o,
                                       LogFactorials* logFactorials, AssociationValueCache* cache) {
    return paragraph(t, s, n, np, o, logFactorials, cache, nullptr);
}

std::optional<std::string> associationExportFragment(const Table& t, const AssociationExportOptions& o,
                                                     const ProgressReport& progress) {
    std::string fragment = "{\\b\\fs14  \\par}{\\b\\fs14  \\par}";
    const std::int32_t S = t.shownSpeciesCount;
    // n of every row: its cells (every relevé counts).
    std::vector<std::int32_t> n(ix(S) + 1, 0);
    for (std::int32_t r = 1; r <= S; ++r) n[ix(r)] = cellsOf(t, r);
    // Co-occurrences by species ID, filled from the start species' relevés
    // and cleared again through the list of IDs touched.
    std::vector<std::int32_t> together(t.speciesOccurrences.size(), 0);
    std::vector<std::int32_t> touched;
    std::vector<std::int32_t> np(ix(S) + 1, 0);
    LogFactorials logFactorials(t.releveCount);
    AssociationValueCache cache;
    const RowNames names = rowNamesOf(t);
    for (std::int32_t s = 1; s <= S; ++s) {
        if (!reportProgress(progress, s - 1, S)) return std::nullopt;
        const std::string& name = t.speciesRecords[ix(s)].name;
        const std::int32_t Np = n[ix(s)];
        if (isSpeciesGroupName(name) || Np < 1 || Np < o.minFrequency || t.releveCount - Np < 5) continue;
        const std::string& cells = t.speciesOccurrences[ix(t.speciesRecords[ix(s)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t releve = packedCellAt(cells.data() + pos).number;
            if (releve < 1 || ix(releve) >= t.releveOccurrences.size()) continue;
            const std::string& partners = t.releveOccurrences[ix(releve)];
            for (std::size_t q = 0; q + kCellSize <= partners.size(); q += kCellSize) {
                const std::int32_t id = packedCellAt(partners.data() + q).number;
                if (id < 1 || ix(id) >= together.size()) continue;
                if (together[ix(id)]++ == 0) touched.push_back(id);
            }
        }
        for (std::int32_t r = 1; r <= S; ++r) {
            const std::int32_t id = t.speciesRecords[ix(r)].id;
            np[ix(r)] = id >= 1 && ix(id) < together.size() ? together[ix(id)] : 0;
        }
        for (const std::int32_t id : touched) together[ix(id)] = 0;
        touched.clear();
        fragment += paragraph(t, s, n, np, o, &logFactorials, &cache, &names);
    }
    return fragment;
}

}  // namespace kavro
