#pragma once
// The relevé lists: the relevés of one species (in the order of its
// occurrence cells) or of one relevé colour (in display order), as the
// lines of the list panel, the clipboard text (LF line ends) and, for a
// species, the RTF block of the export file.

#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

struct Table;

struct ReleveList {
    std::vector<std::string> panelLines;
    std::string clipboard;
    std::string rtf;  // the species list's block, before the document's closing paragraph
};

// The relevés in which the species of display row `row` occurs.
ReleveList speciesReleveList(const Table& table, std::int32_t row);
// The relevés of colour index `colour`; colourName as the selector lists it.
ReleveList colourReleveList(const Table& table, std::int32_t colour, const std::string& colourName);

}  // namespace kavro
