// Malformed, truncated and over-limit table files are refused with one
// message, and the table loaded before stays exactly as it was.

#include <bit>

#include "core/util/files.h"
#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/model/consistency.h"
#include "core/formats/tablefile_test_support.h"

namespace kavro::testing {
namespace {

// Opens or appends damaged table files over a loaded table and checks the status, the message and
// that nothing else moved. The fixture saves and opens a good table, then keeps a Snapshot of the
// model, the header work files and the view; the tests take another after a refusal and compare
// the two with the defaulted equality, which covers all members. kCases pairs fixture files with
// the expected problem and byte, and both the open and the append test run through it. The last
// test leaves files aside and gives typed numbers straight to readTypedWhole.
struct Snapshot {
    std::string table;
    std::vector<char> marks;
    std::string structure, data, log;
    std::string currentFile, version;
    std::int32_t headerFields = 0;
    std::uint64_t redraws = 0;
    bool operator==(const Snapshot&) const = default;
};

class MalformedFile : public TableFileTest {
protected:
    // The order matters. The base class sets up the folders first, the header work files must
    // exist before the save that copies them beside the table, and the open then brings the state
    // to what a loaded file leaves. The snapshot comes last, so it includes what that open
    // changed.
    void SetUp() override {
        TableFileTest::SetUp();
        buildWorkedExample(state.table);
        state.table.speciesGroups = {{"Kept group", {{"Abies alba", 1}}}};
        state.table.editingLog = {"Kept step"};
        writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n");
        writeBytes(workFile("hlavicka.exc"), "   501\r\n   502\r\n");
        // A fatal failure here makes the framework skip the test body, so no test runs against a
        // table that was not loaded.
        ASSERT_TRUE(saveTableFile(state, ui, at("good.zmb")));
        ASSERT_EQ(openNativeTableFile(state, ui, at("good.zmb")), LoadStatus::Loaded);
        before = snapshot();
    }

    Snapshot snapshot() const {
        ByteWriter out;
        // The log is passed in separately and is left empty here, so these bytes say nothing about
        // editingLog; the snapshot carries it in its own member.
        writeNativeTable(state.table, {}, out);
        return Snapshot{out.buffer(),
                        state.table.speciesMarks,
                        readBytes(workFile("hlavicka.stc")),
                        readBytes(workFile("hlavicka.exc")),
                        joinCrLf(state.table.editingLog),
                        state.currentTableFile,
                        state.tableFileVersion,
                        state.headerFieldTable.fieldCount,
                        state.view.redrawCount};
    }

    Snapshot before;
};

struct Case {
    const char* fixture;
    const char* problem;  // what the message says after "cannot be read: "
    int offset;           // the byte where the reader found it
};

std::string expectedMessage(const std::string& path, const Case& c) {
    return "The table file " + path + " cannot be read: " + c.problem + " (byte " + std::to_string(c.offset) + ").";
}

// The offset is where the reader stood when the check failed, just past what it had read. The
// version and two count sections take 4 + 12 + 12 = 28 bytes, hence 28 for bad counts. With 20
// bytes of relevé numbers and a tag, the first occurrence string starts at 52: its length and type
// code end at 58, its second length at 60 and its first cell at 64.
const Case kCases[] = {
    {"truncated_in_species_records", "it ends inside the species data", 290},
    {"truncated_before_end_tag", "it ends inside the end of the file", 574},
    {"truncated_in_occurrences", "it is too short for 2 relev\xE9s and 2 species", 28},
    {"second_releve_count_differs", "its second relev\xE9 count (3) differs from the first (2)", 12},
    {"negative_counts", "its counts of relev\xE9s and species are impossible", 28},
    {"shown_above_species", "its counts of relev\xE9s and species are impossible", 28},
    {"group_count_over_200", "it holds 201 species groups (at most 200 are possible)", 484},
    {"group_count_negative", "it holds -1 species groups (at most 200 are possible)", 484},
    {"group_count_unknown_type", "the species group count has the unknown type code 7", 478},
    {"member_count_over_200", "its species group \"Group A\" has 201 members (at most 200 are possible)", 526},
    {"string_lengths_disagree", "the two lengths of the occurrence string of relev\xE9 1 disagree", 60},
    {"string_runs_past_end", "it ends inside the occurrence strings", 60},
    {"string_length_not_cells", "the occurrence string of relev\xE9 1 has the bad length 5", 58},
    {"cell_names_missing_species", "the occurrence string of relev\xE9 1 names the species 3, which the table does not have", 64},
    {"cell_names_missing_releve", "the occurrence string of species 1 names the relev\xE9 9, which the table does not have", 96},
    {"releve_id_repeated", "the relev\xE9 ID 1 is out of order or repeated", 48},
    {"species_id_repeated", "the species ID 1 is out of order or repeated", 236},
    {"log_count_too_large", "its count of editing steps (1000000) is wrong", 574},
    {"unknown_version", "it is not a table file of a known version", 0},
};

TEST_F(MalformedFile, EachIsRefusedWithItsMessageAndChangesNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = tableFixture(std::string("malformed/") + c.fixture + ".zmb").string();
        // Drops messages left from before, so the single message counted below belongs to this
        // file.
        takeMessages();
        EXPECT_EQ(openNativeTableFile(state, ui, path), LoadStatus::Failed);
        const auto shown = takeMessages();
        // This must be fatal: with no message, shown[0] would lie outside the vector.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expectedMessage(path, c));
        EXPECT_EQ(shown[0].title, "Program Info");
        EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(before == snapshot());
        // The progress display has to be gone after a refusal too, not only after a full read.
        EXPECT_FALSE(ui.progressVisible);
    }
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(MalformedFile, AppendOfEachIsRefusedAndChangesNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        if (std::string(c.fixture) == "unknown_version") continue;  // refused as an old format instead
        const std::string path = tableFixture(std::string("malformed/") + c.fixture + ".zmb").string();
        takeMessages();
        // Append reports the same text and byte as open, and must refuse before it joins anything
        // to the loaded table.
        EXPECT_EQ(appendTable(state, ui, path), LoadStatus::Failed);
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expectedMessage(path, c));
        EXPECT_TRUE(before == snapshot());
    }
}

// Each fixture is one over a limit, 5001 against 5000 and 30001 against 30000. The status differs
// from Failed, so a caller can tell a table that is too large from a damaged one. The two blanks
// before the number and the bare carriage return belong to the expected text.
TEST_F(MalformedFile, OverLimitFilesAskForLargerLimits) {
    const std::string species = tableFixture("malformed/species_over_limit.zmb").string();
    EXPECT_EQ(openNativeTableFile(state, ui, species), LoadStatus::LimitsExceeded);
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "The number of species (with formally deleted records) is  5001.\rIt exceeds the limit (5000). "
              "Please change limits and try to import data once more.");
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(shown[0].title, "Program Info");
    EXPECT_TRUE(before == snapshot());

    const std::string releves = tableFixture("malformed/releves_over_limit.zmb").string();
    EXPECT_EQ(openNativeTableFile(state, ui, releves), LoadStatus::LimitsExceeded);
    shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "The number of relev\xE9s is  30001.\rIt exceeds the limit (30000). "
              "Please change limits and try to import data once more.");
    EXPECT_TRUE(before == snapshot());
}

TEST_F(MalformedFile, ALimitItselfIsStillRead) {
    // The good file holds 2 species and 2 relevés. A count equal to the limit passes and one above
    // it is refused, so 2 loads under 2 and fails under 1.
    state.table.maxSpecies = 2;
    state.table.maxReleves = 2;
    state.table.recreateArrays();
    EXPECT_EQ(openNativeTableFile(state, ui, at("good.zmb")), LoadStatus::Loaded);
    state.table.maxSpecies = 1;
    state.table.maxReleves = 1;
    state.table.recreateArrays();
    EXPECT_EQ(openNativeTableFile(state, ui, at("good.zmb")), LoadStatus::LimitsExceeded);
    // Species first, both when both are exceeded.
    const auto shown = takeMessages();
    // No messages were taken between the two opens, so a count of exactly 2 also shows that the
    // first one was silent.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.starts_with("The number of species (with formally deleted records) is  2.\rIt exceeds the limit (1)"));
    EXPECT_TRUE(shown[1].text.starts_with("The number of relev\xE9s is  2.\rIt exceeds the limit (1)"));
}

TEST_F(MalformedFile, MissingFileIsReported) {
    EXPECT_EQ(openNativeTableFile(state, ui, at("nowhere.zmb")), LoadStatus::Failed);
    // Nothing was read, so this message ends without a byte offset, unlike those in kCases.
    EXPECT_EQ(ui.lastMessage(), "The table file " + at("nowhere.zmb") + " cannot be read: the file cannot be opened.");
    EXPECT_TRUE(before == snapshot());
}

// A whole number stored as a single or double takes the 32-bit range, both
// ends included; one beyond either end is refused.
TEST(TypedWhole, SinglesAndDoublesTakeThe32BitRange) {
    // Builds a typed number as the file holds it: a 16-bit type code, then the bits of the value.
    // A double goes out as two 32-bit halves, the low half first, which gives its eight bytes in
    // little-endian order.
    const auto typed = [](std::uint16_t code, double value) {
        ByteWriter out;
        out.u16(code);
        if (code == kTypedSingle) {
            out.u32(std::bit_cast<std::uint32_t>(static_cast<float>(value)));
        } else {
            const auto bits = std::bit_cast<std::uint64_t>(value);
            out.u32(static_cast<std::uint32_t>(bits));
            out.u32(static_cast<std::uint32_t>(bits >> 32));
        }
        return out.buffer();
    };
    // The reader looks into the bytes it is given: they must outlive it.
    for (const std::uint16_t code : {kTypedSingle, kTypedDouble}) {
        const std::string lowestBytes = typed(code, -2147483648.0);
        ByteReader lowest(lowestBytes);
        // Spelled as a subtraction because 2147483648 does not fit a 32-bit int, and the minus
        // sign is applied only after the literal has its type.
        EXPECT_EQ(readTypedWhole(lowest, "count"), -2147483647 - 1) << code;
        const std::string beyondBytes = typed(code, 2147483648.0);
        ByteReader beyond(beyondBytes);
        EXPECT_THROW(readTypedWhole(beyond, "count"), FormatError) << code;
    }
    // Doubles only from here. As a single, 2147483647 would round up to 2147483648 and be refused,
    // and -2147483649 would round to the lowest allowed value and be accepted.
    const std::string highestBytes = typed(kTypedDouble, 2147483647.0);
    ByteReader highest(highestBytes);
    EXPECT_EQ(readTypedWhole(highest, "count"), 2147483647);
    const std::string belowBytes = typed(kTypedDouble, -2147483649.0);
    ByteReader below(belowBytes);
    EXPECT_THROW(readTypedWhole(below, "count"), FormatError);
}

}  // namespace
}  // namespace kavro::testing
