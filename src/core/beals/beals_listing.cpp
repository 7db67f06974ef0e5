/*
 * Turns the computed values of one relevé into what the list, the average and the clipboard need.
 * makeListing sorts once through shifted keys, then one pass over that order fills the ordered
 * entries, their texts, the shown rows and the clipboard text together, so they keep the same
 * species order. Row texts come from rowText, which formats numbers through valueText; the caption
 * is passed in ready made and goes into the clipboard text alone.
 */
#include "core/beals/beals_listing.h"

#include "core/model/table.h"
#include "core/sorting/species_engines.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro::beals {

namespace {

// Puts every occurring species before every expected one, whatever the
// values; within each part the order is the one the values alone give.
constexpr double kPresentShift = 1e6;

}  // namespace

std::string valueText(double value) { return formatNumber(value, "0.000"); }

std::string rowText(const Table& table, const RowValue& v, RowForm form) {
    const std::string name = table.speciesRecords[ix(v.row)].name.substr(0, 40);
    const std::string layer = "[" + std::to_string(table.speciesLayers[ix(v.row)]) + "]";
    if (form == RowForm::WithoutCover) return valueText(v.value) + "  " + name + layer;
    // A species that does not occur leaves the cover blank, yet the column stays five wide: cover
    // 38 gets three blanks before it, an absent one five.
    const std::string cover = v.present ? std::to_string(v.cover) : "";
    const std::size_t fill = cover.size() < 5 ? 5 - cover.size() : 0;
    return valueText(v.value) + std::string(fill, ' ') + cover + std::string(5, ' ') + name + layer;
}

std::string releveCaption(const Table& table, std::int32_t releveId) {
    // Stays 0 when no column holds the ID.
    std::int32_t source = 0;
    for (std::int32_t c = 1; c <= table.releveCount; ++c)
        if (table.releveNumbers[ix(c)].id == releveId) {
            source = table.releveNumbers[ix(c)].sourceNumber;
            break;
        }
    return std::to_string(releveId) + " (" + std::to_string(source) + ")";
}

Listing makeListing(const Table& table, const std::vector<RowValue>& values, RowForm form,
                    const std::string& caption) {
    Listing out;
    const auto n = static_cast<std::int32_t>(values.size());
    // Keys and order are 1-based, so slot 0 is a dummy and 1 is taken off again when values is
    // indexed. An occurring species of 0.2 gets 1000000.2 and sorts ahead of an expected one of
    // 0.9.
    std::vector<double> keys(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        keys[i + 1] = values[i].value + (values[i].present ? kPresentShift : 0.0);
    const sorting::Order order = sorting::valuesDescending(keys, n);

    double total = 0;
    int occurring = 0;
    out.rows = {kListHeader, "", kOccurredRow};
    std::string clip = "Relev\xE9 No: " + caption + "\n\n" + kListHeader + "\n\n" + kOccurredRow + "\n";
    bool expectedShown = false;
    for (std::int32_t r = 1; r <= n; ++r) {
        const RowValue& v = values[ix(order[ix(r)] - 1)];
        out.ordered.push_back(v);
        out.texts.push_back(rowText(table, v, form));
        if (v.present) {
            total += v.value;
            ++occurring;
        } else if (!expectedShown) {
            expectedShown = true;
            out.rows.push_back(kExpectedRow);
            clip += std::string(kExpectedRow) + "\n";
        }
        out.rows.push_back(out.texts.back());
        clip += out.texts.back() + "\n";
    }
    if (occurring > 0) out.average = thousandthsHalfEven(total / occurring * 1000.0);
    out.clipboard = std::move(clip);
    return out;
}

}  // namespace kavro::beals
