#pragma once
// What the Beals window shows of one relevé's values: the species that
// occur first, then the expected ones, each part by decreasing value, the
// average of the occurring species and the clipboard text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/beals/beals_values.h"

namespace kavro {

struct Table;

namespace beals {

inline constexpr const char* kListHeader =
    "Value--Abund.--Species name--------------------------Layer---------------------";
inline constexpr const char* kOccurredRow =
    "Occurred: ---------------------------------------------------------------------";
inline constexpr const char* kExpectedRow =
    "Expected: -----------------------------------------------------------------";

// Row texts: from all relevés with the cover column, from the selected
// relevés without it.
enum class RowForm { WithCover, WithoutCover };
std::string rowText(const Table& table, const RowValue& value, RowForm form);

// The caption of the relevé: "17 (4711)", ID and source number.
std::string releveCaption(const Table& table, std::int32_t releveId);

struct Listing {
    std::vector<RowValue> ordered;   // occurring first, each part by decreasing value
    std::vector<std::string> texts;  // row text of each ordered entry
    std::vector<std::string> rows;   // the list as shown, header rows included
    std::optional<double> average;   // of the occurring species; none when there is none
    std::string clipboard;           // lines ended by LF
};
Listing makeListing(const Table& table, const std::vector<RowValue>& values, RowForm form,
                    const std::string& caption);

// "0.000" of a Beals value.
std::string valueText(double value);

}  // namespace beals
}  // namespace kavro
