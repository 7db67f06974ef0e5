#pragma once
// The short species labels that outside programs get in place of names.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

// Cornell condensed export of relevés: four characters of the trimmed name,
// the three after its first blank (its first three without a blank), the
// layer digit; case kept, right-aligned in 8 (cut to 8). A name "(S) Carex
// nigra" is read as "S/Carex nigra".
std::string cornellShortName(std::string_view name, std::int32_t layer);

// SYN-TAX label: upper case, not padded: CAREACU6; a tagged name
// "(S) Carex acuta" gives S/CARAC6.
std::string syntaxSpeciesLabel(std::string_view name, std::int32_t layer);

// Synoptic Cornell condensed code: the SYN-TAX label padded right to 8.
std::string synopticSpeciesCode(std::string_view name, std::int32_t layer);

}  // namespace kavro
