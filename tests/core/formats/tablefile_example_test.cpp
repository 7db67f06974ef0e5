// The example table shipped under examples/ opens and is in the current format.

#include "core/model/consistency.h"
#include "core/formats/tablefile_test_support.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

using ExampleTable = TableFileTest;

TEST_F(ExampleTable, MeadowsOpensWithItsHeaderData) {
    const fs::path example = fs::path(KAVRO_SOURCE_DIR) / "examples" / "meadows.zmb";
    ASSERT_EQ(openNativeTableFile(state, ui, example.string()), LoadStatus::Loaded);
    EXPECT_TRUE(ui.messages.empty());
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.releveCount, 36);
    EXPECT_EQ(t.shownSpeciesCount + 1, t.speciesRowCount);
    EXPECT_EQ(t.speciesGroups.size(), 3u);
    EXPECT_EQ(cp1250ToUtf8(t.speciesNativeNames[1]), "ostřice obecná");
    EXPECT_EQ(state.headerFieldTable.fieldCount, 9);
    EXPECT_EQ(state.headerFieldTable.recordLength, 80);
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")).size(), 36u * 82u);

    // Written again by this program, it is the same file.
    ASSERT_TRUE(saveTableFile(state, ui, at("meadows.zmb")));
    EXPECT_EQ(readBytes(at("meadows.zmb")), readBytes(example));
    EXPECT_EQ(readBytes(at("meadows.exp")), readBytes(example.parent_path() / "meadows.exp"));
}

}  // namespace
}  // namespace kavro::testing
