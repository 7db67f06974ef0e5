/*
 * Checks how lists of diagnostic, constant and dominant species become list entries, an RTF
 * fragment and an on-screen preview. One sample column feeds all three tests, so a change to
 * sample() alters the entry order, the golden file and the preview height together. The entries
 * are tested first under both sets of options, then the whole fragment against a stored file, and
 * last the preview at two scroll positions.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/export/diagnostic_species.h"
#include "core/export/rtf_append.h"
#include "support/unrtf.h"

namespace kavro {
namespace {

// Entry texts carry the value in front and the layer in brackets at the end. The braces and the
// two non-ASCII bytes are there because RTF needs them escaped, and the empty dominant list tests
// a heading without species.
ConstancyColumn sample() {
    ConstancyColumn a;
    a.column = 2;
    a.releves = 12;
    a.diagnostic = {{"  94.1 Euphorbia cyparissias (Dm) [6]", 1},
                    {"  45.0 Carex {davalliana} [6]", 2},
                    {"  12.5 Ranunculus aconitifolius B\xECl\xE1 [4]", 3}};
    a.constant = {{" 100 Briza media [6]", 4}, {"  50 Quercus robur [1]", 5}};
    a.dominant = {};
    return a;
}

// Binary mode keeps line ends as stored. A file that can't be opened gives an empty text, so a
// missing golden file fails the comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SpeciesItems, EntryTextsUnderTheOptions) {
    const ConstancyColumn a = sample();
    SpeciesListOptions o;  // layers sorted, alphabetical, compact
    auto items = speciesItems(a.diagnostic, 6, 5, 45, o);
    ASSERT_EQ(items.size(), 3u);
    // Layer 4 before layer 6; "; " where the layer changes, ", " inside one.
    EXPECT_EQ(items[0].text, "Ranunculus aconitifolius B\xECl\xE1");
    EXPECT_EQ(items[0].separator, "; ");
    EXPECT_EQ(items[1].text, "Carex {davalliana}");
    EXPECT_FALSE(items[1].bold);  // 45 equals the bold threshold
    EXPECT_EQ(items[1].separator, ", ");
    // Bold needs a value strictly above the threshold: 94.1 passes 45, while 45.0 does not.
    EXPECT_TRUE(items[2].bold);
    EXPECT_EQ(items[2].separator, "");
    // With both sorts off the entries keep the order of the list, so the one with 94.1 comes first
    // again.
    o.compact = false;
    o.alphabetical = false;
    o.sortWithinLayers = false;
    o.showLayers = true;
    o.showValues = true;
    items = speciesItems(a.diagnostic, 6, 5, 100, o);
    // The value moves from the front to the end, five characters wide inside "<" and ">".
    EXPECT_EQ(items[0].text, "Euphorbia cyparissias (Dm) [6] < 94.1>");
    // The mark in column 40, the layer in 50, the value in 55 of the laid-out line.
    std::string line;
    for (const LayoutPiece& p : layoutItem(items[0].text, false)) line += p.text;
    // find counts from 0, so 39 is column 40.
    EXPECT_EQ(line.find('('), 39u);
    EXPECT_EQ(line.find('['), 49u);
    EXPECT_EQ(line.substr(54), " 94.1");
    // Compact: runs of blanks shrink to one, "<" and ">" never show.
    std::string compact;
    for (const LayoutPiece& p : layoutItem("Carex   (Dm) <5>", true)) compact += p.text;
    EXPECT_EQ(compact, "Carex (Dm) 5");
}

TEST(SpeciesListsFragment, MatchesTheGoldenFragment) {
    SpeciesExportHeading h;
    h.column = 2;
    h.releves = 12;
    h.fidelityThreshold = "10";
    h.frequencyThreshold = " 50";
    h.coverThreshold = "5";
    // The heading checked below shows this as 20, without the part after the comma.
    h.minimumShare = "20,5";
    h.boldDiagnostic = "45";
    h.boldConstant = "100";
    h.boldDominant = "100";
    SpeciesListOptions o;
    // The number decides which entries are bold; the text "45" in the heading is set separately,
    // and the two must be kept alike by hand.
    o.boldDiagnostic = 45;
    const std::string compact = speciesListsFragment(sample(), h, o);
    o.compact = false;
    o.showValues = true;
    const std::string perLine = speciesListsFragment(sample(), h, o);
    const std::string golden = std::string(KAVRO_FIXTURES) + "/species_lists/fragments.rtf";
    // Setting KAVRO_WRITE_GOLDEN rewrites the file just before it is read, so that run passes the
    // comparison whatever the output is; read the new file before keeping it. The temporary stream
    // closes at the end of the statement, so the text is on disk in time.
    if (std::getenv("KAVRO_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << compact << "\n" << perLine << "\n";
    EXPECT_EQ(readFile(golden), compact + "\n" + perLine + "\n");
    // Data texts escaped in their one-character groups; the heading says "above".
    EXPECT_NE(compact.find("{\\fs20\\i \\{}"), std::string::npos);
    EXPECT_NE(compact.find("{\\fs20\\i \\'ec}"), std::string::npos);
    // The "E" of Euphorbia is bold because 94.1 lies above 45.
    EXPECT_NE(compact.find("{\\fs20\\i\\b E}"), std::string::npos);
    EXPECT_NE(compact.find("with abundance above 5: 20 (100)"), std::string::npos);
    // An empty list still prints its heading, followed by a blank.
    EXPECT_NE(compact.find("{\\fs20 Dominant species: }{\\b\\fs20  \\par}"), std::string::npos);
    // Inserted into a document, the braces stay balanced.
    const auto doc = documentWithFragment("{\\rtf1 x     \\par}", perLine);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(testing::rtfBracesBalanced(*doc));
}

TEST(SpeciesListsPreview, ClusterHeadingsAndTheWholeHeight) {
    SpeciesListOptions o;
    o.compact = false;
    const DisplayList d = speciesListsPreview(sample(), 2, o, 400, 8, 14, 0);
    // get_if gives null when the first item is not a TextRun, so the assertion must come before
    // the pointer is used.
    const auto* first = std::get_if<TextRun>(&d.items.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "Cluster  2");
    // Heading, two blank lines, three lists of 3, 2 and 0 species one per line.
    EXPECT_EQ(d.height, 14 * 13);
    const DisplayList scrolled = speciesListsPreview(sample(), 2, o, 400, 8, 14, 100);
    // Scrolling by 100 moves the heading to y -100 but keeps it in the list, and the height stays
    // that of the whole content.
    EXPECT_EQ(std::get_if<TextRun>(&scrolled.items.front())->y, -100);
    EXPECT_EQ(scrolled.height, d.height);
}

}  // namespace
}  // namespace kavro
