// Older versions of the native table file and its optional sections.

#include "core/formats/binary_io.h"
#include "core/model/consistency.h"
#include "core/formats/tablefile_test_support.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

// What buildFile varies. The defaults give the newest layout with each optional section present,
// so a test names only what it changes.
struct Layout {
    std::string version = "ve64";
    bool oldNames = false;        // section 6 tagged "0006": 38-byte names
    bool releveSeparators = true;  // section "0020"
    bool log = true;              // section "0021"
};

// The worked example's table in the given layout, with something in every
// section that the layout has.
std::string buildFile(const Layout& layout) {
    ByteWriter out;
    out.tag(layout.version);
    out.tag("0002");
    out.i32(2);
    out.i32(2);
    out.tag("0003");
    out.i32(2);
    out.i32(2);
    out.tag("0004");
    for (int c = 1; c <= 2; ++c) {
        out.i32(c);
        out.i32(500 + c);
    }
    out.tag("0005");
    // The first two strings list the cells of each relevé, the last two the cells of each species,
    // so every occurrence appears twice and both sides must agree. A cover is stored with 160
    // added: 165 is 5 %, 180 is 20 % and 161 is 1 %.
    const std::string strings[] = {cell(1, 165), cell(1, 180) + cell(2, 161), cell(1, 165) + cell(2, 180), cell(2, 161)};
    for (const std::string& s : strings) {
        // The length is written twice, in 32 bits here and in 16 bits just before the text.
        out.i32(static_cast<std::int32_t>(s.size()));
        out.u16(8);
        out.u16(static_cast<std::uint16_t>(s.size()));
        out.bytes(s);
    }
    out.tag(layout.oldNames ? "0006" : "A006");
    const std::size_t width = layout.oldNames ? 38 : 50;
    // The doubled prefix tells the two name forms apart: the 38-byte form keeps both, the 50-byte
    // form loses one on reading.
    const char* names[] = {"(S) (S) Abies alba", "(S) Carex nigra"};
    for (int r = 1; r <= 2; ++r) {
        out.i32(10 * r);
        out.fixedText(names[r - 1], width);
        out.i32(r);
        out.i32(r);
    }
    // Versions compare as text. This works because '0' sorts before 'v', so "0001" counts as older
    // than "ve51", and the others differ only in their digits.
    if (layout.version >= "ve62") {
        // The tag 0006 returns for the data texts, the separator levels and the native names, and
        // the old name section has it too. Only the position in the file tells them apart, so this
        // order must stay.
        out.tag("0006");
        out.fixedText("data one", 50);
        out.fixedText("data two", 50);
        out.tag("0006");
        out.i16(1);
        out.i16(0);
    }
    if (layout.version >= "ve63") {
        out.tag("0006");
        // The leading blanks are there to be trimmed: the test expects "jedle".
        out.fixedText("  jedle", 30);
        out.fixedText("ost\xF8ice", 30);
    }
    out.tag("0007");
    for (int c = 1; c <= 2; ++c) {
        out.i32(0xFFFFFF);
        out.i32(0);
    }
    out.tag("0008");
    out.i32(0x0000FF);
    out.i32(2);
    out.i32(0);
    out.i32(0);
    out.tag("0009");
    for (const int f : {2, 1}) {
        // Frequencies are 16 bits wide up to ve63 and 32 bits from ve64. Read at the wrong width,
        // the old pair 2 and 1 would become the single number 65538.
        if (layout.version <= "ve63") out.i16(static_cast<std::int16_t>(f));
        else out.i32(f);
    }
    out.tag("0010");
    out.i16(6);
    out.i16(1);
    out.tag("0011");
    out.typedWhole(1);
    out.tag("0012");
    out.fixedText("Firs", 38);
    out.u16(3);  // a member count typed as a 32-bit number
    out.i32(1);
    out.fixedText("Abies alba", 38);
    out.u16(5);  // a member value typed as a double
    // The bytes are in little-endian order, and the explicit length keeps the leading zeros, at
    // which a plain literal would end.
    out.bytes(std::string("\0\0\0\0\0\0\x08\x40", 8));  // 3.0
    if (layout.releveSeparators) {
        out.tag("0020");
        out.i16(4);
        out.i16(0);
    }
    out.tag("0013");
    // Twelve two-character texts, six for each of the two species. Only the first has a value,
    // which the test finds at species 1, indicator 1.
    for (int k = 0; k < 12; ++k) out.bytes(k == 0 ? "7 " : "  ");
    // Counting up gives each mean its own value. Relevé 1 takes 0 to 5 and relevé 2 takes 6 to 11,
    // so the last mean of relevé 2 must read 11; a reader that slipped by a few bytes would show
    // another number.
    for (int k = 0; k < 12; ++k) out.i32(k);
    if (layout.log) {
        out.tag("0021");
        out.i32(1);
        out.fixedText("step one", 60);
    }
    out.tag("0014");
    return out.buffer();
}

using OlderVersions = TableFileTest;

// All versions load into the same state one after another, so each open must also replace what the
// one before it left.
TEST_F(OlderVersions, EachVersionReadsTheSectionsItHas) {
    for (const char* version : {"0001", "ve51", "ve62", "ve63", "ve64"}) {
        SCOPED_TRACE(version);
        const std::string v = version;
        writeBytes(at("old.zmb"), buildFile({.version = v}));
        ASSERT_EQ(openNativeTableFile(state, ui, at("old.zmb")), LoadStatus::Loaded);
        const Table& t = state.table;
        EXPECT_TRUE(assertTableConsistent(t));
        EXPECT_EQ(state.tableFileVersion, v);
        EXPECT_EQ(t.speciesFrequencies[1], 2);
        EXPECT_EQ(t.speciesFrequencies[2], 1);
        EXPECT_EQ(t.speciesLayers[2], 1);
        EXPECT_EQ(t.speciesColours[1], (ColourEntry{0xFF, 2}));
        // Without the section a data text is three blanks, not an empty string, while a missing
        // native name is empty.
        EXPECT_EQ(t.speciesDataTexts[1], v >= "ve62" ? "data one" : "   ");
        EXPECT_EQ(t.speciesSeparatorLevels[1], v >= "ve62" ? 1 : 0);
        EXPECT_EQ(t.speciesNativeNames[1], v >= "ve63" ? "jedle" : "");
        EXPECT_EQ(t.speciesNativeNames[2], v >= "ve63" ? "ost\xF8ice" : "");
        EXPECT_EQ(t.releveSeparatorLevels[1], 4);
        // The file holds two characters per text; the other two places are filled with blanks.
        EXPECT_EQ(t.speciesIndicatorValues[1][1], (IndicatorText{'7', ' ', ' ', ' '}));
        EXPECT_EQ(t.releveIndicatorMeans[2][6], 11);
        ASSERT_EQ(t.speciesGroups.size(), 1u);
        EXPECT_EQ(t.speciesGroups[0].members[0].value, 3);
        EXPECT_EQ(t.editingLog, std::vector<std::string>{"step one"});
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(OlderVersions, OldNameFormKeepsNamesAndMarksThem) {
    writeBytes(at("names.zmb"), buildFile({.oldNames = true}));
    ASSERT_EQ(openNativeTableFile(state, ui, at("names.zmb")), LoadStatus::Loaded);
    // The names keep their prefixes and are padded to the old width of 38, and the marks are set
    // from them.
    EXPECT_EQ(state.table.speciesRecords[1].name, leftAlign("(S) (S) Abies alba", 38));
    EXPECT_EQ(state.table.speciesRecords[2].name, leftAlign("(S) Carex nigra", 38));
    EXPECT_EQ(state.table.speciesMarks[1], 'S');
    EXPECT_EQ(state.table.speciesMarks[2], 'S');

    writeBytes(at("names.zmb"), buildFile({}));
    ASSERT_EQ(openNativeTableFile(state, ui, at("names.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.speciesRecords[1].name, leftAlign("(S) Abies alba", 50));
}

TEST_F(OlderVersions, OptionalSectionsMayBeMissing) {
    // This log is planted so that the first file without a log section must clear it, not leave
    // the steps of another table.
    state.table.editingLog = {"an earlier table's step"};
    for (const char* version : {"ve62", "ve63", "ve64"}) {
        SCOPED_TRACE(version);
        writeBytes(at("plain.zmb"), buildFile({.version = version, .releveSeparators = false, .log = false}));
        ASSERT_EQ(openNativeTableFile(state, ui, at("plain.zmb")), LoadStatus::Loaded);
        EXPECT_EQ(state.table.releveSeparatorLevels[1], 0);
        // The section of the means comes right after the missing separator section, so a correct
        // last mean shows that the reader did not skip or swallow anything there.
        EXPECT_EQ(state.table.releveIndicatorMeans[2][6], 11);
        EXPECT_TRUE(state.table.editingLog.empty());
    }
}

TEST_F(OlderVersions, ARewrittenOldFileIsVersion64WithWideFrequencies) {
    writeBytes(at("v63.zmb"), buildFile({.version = "ve63"}));
    ASSERT_EQ(openNativeTableFile(state, ui, at("v63.zmb")), LoadStatus::Loaded);
    ASSERT_TRUE(saveTableFile(state, ui, at("v64.zmb")));
    const std::string bytes = readBytes(at("v64.zmb"));
    EXPECT_EQ(bytes.substr(0, 4), "ve64");
    const std::size_t freq = bytes.find("0009");
    ASSERT_NE(freq, std::string::npos);
    // The 16 bytes are the tag, the frequencies 2 and 1 at four bytes each, and the next tag 0010
    // directly after them. With 16-bit frequencies that tag would come four bytes earlier.
    EXPECT_EQ(bytes.substr(freq, 16), std::string("0009\x02\0\0\0\x01\0\0\0" "0010", 16));
}

TEST(NativeTag, OnlyTheFiveTagsCount) {
    // This test has no fixture, so it makes its own folder, with the process number in the name to
    // keep parallel runs apart.
    const fs::path folder = fs::temp_directory_path() / ("kavro-tags-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Only the first four bytes decide, and a file of just those four is enough. Capitals, a
    // shorter text and the unknown version ve65 do not count.
    const std::pair<const char*, bool> cases[] = {{"ve64....", true}, {"0001", true}, {"ve51", true},
                                                  {"VE64", false},     {"ve6", false},  {"", false},
                                                  {"--- So", false},  {"ve65", false}};
    for (const auto& [content, native] : cases) {
        writeBytes(folder / "t.zmb", content);
        EXPECT_EQ(isNativeTableFile((folder / "t.zmb").string()), native) << content;
    }
    EXPECT_FALSE(isNativeTableFile((folder / "missing.zmb").string()));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kavro::testing

namespace kavro::testing {
namespace {

using OpenOnce = TableFileTest;

// Finding out the format must not cost a second read: the content read for the tag has to serve
// the loader as well, for native and old text files alike.
TEST_F(OpenOnce, OpenReadsTheTableFileOnceWhateverItsFormat) {
    buildWorkedExample(state.table);
    ASSERT_TRUE(saveTableFile(state, ui, at("native.zmb")));
    writeBytes(at("old.zmb"), readBytes(tableFixture("old_text_example.zmb")));
    for (const auto& [name, native] : {std::pair{"native.zmb", true}, std::pair{"old.zmb", false}}) {
        int reads = 0;
        // Only reads of the table file itself are counted, so looking for side files does not
        // disturb the number.
        setFileReadHook([&, path = at(name)](const std::string& read) { reads += read == path; });
        const TableOpenOutcome outcome = openTableFile(state, ui, at(name));
        // The hook refers to the local counter, so it must be removed before this round ends.
        setFileReadHook({});
        EXPECT_EQ(outcome.status, LoadStatus::Loaded) << name;
        EXPECT_EQ(outcome.native, native) << name;
        EXPECT_EQ(reads, 1) << name;
        EXPECT_EQ(state.currentTableFile, at(name));
    }
}

}  // namespace
}  // namespace kavro::testing
