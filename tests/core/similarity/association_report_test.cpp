/*
 * Checks the RTF report of an association result in its three forms: for one species, for
 * co-occurrence and for a species group. A hand-made result is passed to
 * associationReportFragment, so no table or counting is involved. The whole output is compared
 * with a golden file, and separate checks then pin down numbering, rounding, escaping and
 * emphasis, so that a rule stays tested even when the golden file is rewritten.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/export/rtf_append.h"
#include "core/similarity/association_report.h"
#include "core/similarity/association_result.h"
#include "support/unrtf.h"

namespace kavro {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The layer and count texts come from the library's own functions, so they have the widths of real
// rows. The species ID is just the frequency put to a second use.
AssociationRow row(const std::string& name, double value, double mark, int layer, int n, int np) {
    AssociationRow r;
    r.name = name;
    r.value = value;
    r.mark = mark;
    r.layerText = associationLayerText(layer);
    r.countText = associationCountText(n, np);
    r.speciesId = n;
    return r;
}

// Five positive lines: a name with braces and a non-ASCII letter, a group
// row, a name of 40 characters, a value of six digits, and marks.
AssociationResult sample(AssociationSource source, std::int32_t listed) {
    // A listed count above 0 also switches to the group title, so it has to go with the
    // SpeciesGroup source.
    AssociationResult r;
    r.source = source;
    r.title = listed > 0 ? "Group:  Carex {wet} \xC8" "echy" : "Carex davalliana Sm. \x96 \xC8" "echy";
    r.measureName = "Phi-C";
    r.presenceText = "12";
    r.totalText = "40";
    r.maximumText = "100.00";
    r.listedSpeciesCount = listed;
    r.groupMinSpecies = 2;
    r.rows = {
        row("  Briza {media} B\xECl\xE1 ", 123456.789, 1, 6, 30, 12),
        row("###Group wet", 55.5, 1, 0, 20, 10),
        row(std::string(40, 'x'), 12.345, 1, 7, 15, 9),
        row("Festuca rubra", 1.005, 1, 6, 10, 3),
        row("Nardus stricta", 0, 0, 6, 0, 0),
        row("Molinia caerulea", -0.5, 1, 6, 8, 0),
    };
    // Each line keeps the index of its row. The line text cuts names to 25 characters, yet the
    // report is expected to show all 40 of the long one, which only the row still holds. The fifth
    // line has the value 0; the negative row stays out.
    for (std::size_t k = 0; k < 5; ++k) r.positive.push_back({associationLine(r.rows[k], 25), k});
    return r;
}

TEST(AssociationReport, FragmentsOfTheThreeFormsAgreeWithTheGoldenFile) {
    std::string all;
    all += associationReportFragment(sample(AssociationSource::Species, 0), false, {}) + "\n";
    all += associationReportFragment(sample(AssociationSource::CoOccurrence, 0), false, {}) + "\n";
    all += associationReportFragment(sample(AssociationSource::SpeciesGroup, 2), false, {}) + "\n";
    all += associationReportFragment(sample(AssociationSource::Species, 0), true, {3}) + "\n";
    const std::string golden = std::string(KAVRO_FIXTURES) + "/association/report_fragments.rtf";
    // Rewrites the golden file on request, before it is read for the comparison.
    if (std::getenv("KAVRO_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << all;
    EXPECT_EQ(readFile(golden), all);
}

TEST(AssociationReport, FormsAndLinesFollowTheirRules) {
    const std::string species = associationReportFragment(sample(AssociationSource::Species, 0), false, {});
    // Every species line is written, marked or not; the group row takes no number.
    EXPECT_NE(species.find("{\\fs20\\i      1. Briza \\{media\\} B\\'ecl\\'e1"), std::string::npos);
    // The group row stands between Briza and this row but takes no number, so the third line is
    // number 2.
    EXPECT_NE(species.find("     2. " + std::string(40, 'x') + " [7]  "), std::string::npos);
    EXPECT_NE(species.find("     4. Nardus stricta"), std::string::npos);
    EXPECT_EQ(species.find("Group wet"), std::string::npos);
    EXPECT_NE(species.find("}{\\fs20 123456.79     "), std::string::npos) << "a long value stays whole";
    // The double nearest to 1.005 lies slightly below it, so plain two-decimal formatting would
    // give 1.00; the report has to give 1.01.
    EXPECT_NE(species.find("}{\\fs20     1.01     "), std::string::npos) << "halves away from zero";
    // Marks make no line bold in the species form, although four of its five lines carry one.
    EXPECT_EQ(species.find("\\b\\fs20\\i "), std::string::npos);
    EXPECT_NE(species.find("Statistic (Phi-C) for species }{\\b\\fs24\\i\\ul Carex davalliana Sm. \\'96 \\'c8echy \\par}"),
              std::string::npos);

    const std::string group = associationReportFragment(sample(AssociationSource::SpeciesGroup, 2), false, {});
    // The group title is put in capitals, while the species title above keeps its case.
    EXPECT_NE(group.find("for group }{\\b\\fs20\\i\\ul GROUP:  CAREX \\{WET\\} \\'c8ECHY \\par}"), std::string::npos);
    EXPECT_NE(group.find("Totally analysed }{\\b\\fs20 40}{\\fs20  relev\\'e9s \\par}"), std::string::npos);
    EXPECT_NE(group.find("Minimum number of species in group - }{\\b\\fs20 2 \\par}"), std::string::npos);
    // Marks 1, 2 and 3: bold below the listed count, underlined from it on.
    EXPECT_NE(group.find("{\\b\\fs20\\i      1. Briza"), std::string::npos);
    EXPECT_NE(group.find("{\\b\\fs20\\i\\ul      2. xxx"), std::string::npos);
    EXPECT_NE(group.find("{\\b\\fs20\\i\\ul      3. Festuca"), std::string::npos);
    // Nardus has mark 0, so it gets its number but no emphasis.
    EXPECT_NE(group.find("{\\fs20\\i      4. Nardus"), std::string::npos);

    const std::string none = associationReportFragment(sample(AssociationSource::Species, 0), true, {});
    EXPECT_EQ(none.find("     1. "), std::string::npos) << "only selected, none selected: no species line";
    // The closing empty paragraphs are written even when no species line is.
    EXPECT_TRUE(none.ends_with("{\\b\\fs14  \\par}{\\b\\fs24  \\par}"));

    // In a document the braces stay balanced.
    const auto doc = documentWithFragment("{\\rtf1 x     \\par}", group);
    // The result may be empty, so this has to hold before it is dereferenced.
    ASSERT_TRUE(doc);
    EXPECT_TRUE(testing::rtfBracesBalanced(*doc));
}

}  // namespace
}  // namespace kavro
