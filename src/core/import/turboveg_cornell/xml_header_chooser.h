#pragma once
// The header fields chosen from a TURBOVEG XML file and the header files
// they make: a structure file (a fixed "Table number" field, then one line
// per chosen field) and fixed-length data records, one per relevé.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/import/turboveg_cornell/turboveg_xml.h"

namespace kavro {

inline constexpr int kMaxXmlHeaderTotal = 999;

struct XmlHeaderChoice {
    std::vector<XmlHeaderField> available;  // the offered fields
    std::vector<int> chosen;                // positions in available, in record order

    // Sum of the widths of the chosen fields (the relevé field not counted).
    std::int64_t total() const;
    // Appends each selected field whose name is not chosen yet (letter case ignored).
    void add(std::span<const int> selectedAvailable);
    void addAll();
    // Removes the chosen entries at these positions of the chosen list,
    // except the relevé-number fields; returns the positions (after the
    // removal) of the ones that stayed, deselected by the caller.
    void remove(std::span<const int> selectedChosen);
    // Keeps only the first available relevé-number field, if there is one.
    void removeAll();
};

struct XmlHeaderFiles {
    std::string structure;  // CR LF lines
    std::string data;       // one record per relevé, CR LF after each
};

// plotValues[r - 1][j] is the value of chosen field j in the plot of relevé r;
// relevés without a plot get blank fields. A value longer than its field
// leaves the field blank. Names and values are written as the header work
// files give them back (headerFieldName, headerFileText); the caller has
// refused a chosen field whose name is left empty.
XmlHeaderFiles buildXmlHeaderFiles(const XmlHeaderChoice& choice,
                                   const std::vector<std::vector<std::string>>& plotValues, std::int32_t releveCount);

}  // namespace kavro
