/*
 * Runs three ways of shortening a species name and its layer to a label of at most eight
 * characters over one table of examples, so that their differences stand side by side.
 */
#include "core/export/species_labels.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

struct LabelCase {
    const char* name;
    int layer;
    const char* cornell;   // relevé CC! short name: case kept, right-aligned
    const char* syntax;    // SYN-TAX: upper case, not padded
    const char* synoptic;  // synoptic CC! code: upper case, padded right
};

// Usually four characters of the first word, three of the second and the layer; a single word
// serves as both. After "(S)" the Cornell name takes two and three letters (S/Caacu6), the other
// two labels three and two (S/CARAC6).
const LabelCase kLabels[] = {
    {"Quercus robur", 1, "Querrob1", "QUERROB1", "QUERROB1"},
    {"Poa annua", 6, "Poa ann6", "POA ANN6", "POA ANN6"},
    {"Poa", 6, " PoaPoa6", "POAPOA6", "POAPOA6 "},
    {"Carex", 0, "CareCar0", "CARECAR0", "CARECAR0"},
    {"Carex acuta", 6, "Careacu6", "CAREACU6", "CAREACU6"},
    {"(S) Carex acuta", 6, "S/Caacu6", "S/CARAC6", "S/CARAC6"},
    {"(S) Carex nigra", 6, "S/Canig6", "S/CARNI6", "S/CARNI6"},
    {"  Carex nigra  ", 6, "Carenig6", "CARENIG6", "CARENIG6"},
    {"Ulmus x", 1, "  Ulmux1", "ULMUX1", "ULMUX1  "},
    {"Ranunculus b\xECl\xE1", 6, "Ranub\xECl6", "RANUB\xCCL6", "RANUB\xCCL6"},
    {"(S", 2, "   S/S/2", "S/2", "S/2     "},
};

TEST(SpeciesLabels, EachRuleOverTheExamples) {
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cornellShortName(c.name, c.layer), c.cornell);
        EXPECT_EQ(syntaxSpeciesLabel(c.name, c.layer), c.syntax);
        EXPECT_EQ(synopticSpeciesCode(c.name, c.layer), c.synoptic);
    }
}

}  // namespace
}  // namespace kavro
