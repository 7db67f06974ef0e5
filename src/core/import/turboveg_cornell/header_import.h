#pragma once
// Header files exported beside a table (a structure file ".str" and a data
// file ".exp" of fixed-length records): finding the pair, the test of the
// relevé-number field, and the test of how the records meet the relevés.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/import_problem.h"

namespace kavro {

struct HeaderPair {
    std::string structurePath;  // ".str"
    std::string dataPath;       // ".exp"
};

// The pair beside a chosen file (a table file or either header file): the
// file's stem, cut at the last "." of its name, with "str" and "exp", found
// without regard to letter case; an existing name is kept as it is, a
// missing one gets the lower-case extension. Names are never upper-cased.
HeaderPair headerPairFor(const std::string& chosenPath);

struct HeaderFileTest {
    HeaderPair pair;
    bool readable = false;          // both files exist and the structure file was read
    bool numberFieldFound = false;  // a structure line names the relevé-number field
    std::vector<std::string> structureLines;
    // The two file names, joined by a line break, as the dialogs show them.
    std::string fileNames() const;
};
HeaderFileTest testHeaderFiles(const std::string& chosenPath);

struct HeaderConnection {
    bool numberFieldFound = false;
    std::int64_t correct = 0;         // records whose relevé number was found
    std::int64_t withoutHeader = 0;   // relevés that no record found
    bool cancelled = false;           // the user stopped the test; the counts mean nothing
    std::optional<ImportProblem> problem;  // the structure file is refused; the counts mean nothing
};
// sourceNumbers[k - 1] is the source number of relevé column k. Each record
// marks the first column with its number, searching from the column matched
// last and wrapping round. Linear in records and relevés.
HeaderConnection testHeaderConnection(const HeaderPair& pair, std::span<const std::int32_t> sourceNumbers,
                                      const ImportProgress& progress = {});

}  // namespace kavro
