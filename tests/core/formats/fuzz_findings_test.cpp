// Files the readers' fuzz targets (fuzz/) turned up: each is refused with
// one message, by Open and by Append, and the table loaded before stays as
// it was.

#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/formats/tablefile_test_support.h"

namespace kavro::testing {
namespace {

struct Finding {
    const char* fixture;
    const char* problem;  // what the message says after "cannot be read: "
};

// The two copies of the occurrences differ in one cover while their counts
// and lengths agree: the check pass before Open cannot tell them apart by
// shape alone.
const Finding kFindings[] = {
    {"fuzz_covers_differ",
     "its occurrences of relev\xE9 2 and species 1 (Abies alba) disagree: their covers differ (byte 562)"},
};

class FuzzFinding : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        buildWorkedExample(state.table);
        ASSERT_TRUE(saveTableFile(state, ui, at("good.zmb")));
        ASSERT_EQ(openNativeTableFile(state, ui, at("good.zmb")), LoadStatus::Loaded);
        before = tableBytes();
        takeMessages();
    }

    std::string tableBytes() const {
        ByteWriter out;
        writeNativeTable(state.table, {}, out);
        return out.buffer();
    }

    std::string before;
};

TEST_F(FuzzFinding, OpenAndAppendRefuseEachAndChangeNothing) {
    for (const Finding& f : kFindings) {
        SCOPED_TRACE(f.fixture);
        const std::string path = tableFixture(std::string("malformed/") + f.fixture + ".zmb").string();
        const std::string expected = "The table file " + path + " cannot be read: " + f.problem + ".";

        EXPECT_EQ(openNativeTableFile(state, ui, path), LoadStatus::Failed);
        auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_EQ(tableBytes(), before);
        EXPECT_EQ(state.currentTableFile, at("good.zmb"));

        EXPECT_EQ(appendTable(state, ui, path), LoadStatus::Failed);
        shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_EQ(tableBytes(), before);
    }
}

}  // namespace
}  // namespace kavro::testing
