// Boxes that take a typed number: each refuses what is not a number of its
// kind and range by name, and what it stands for stays as it was.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>

#include "core/app/app_state.h"
#include "core/app/import/import_table_commands.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/synoptic/column_analysis_commands.h"
#include "core/platform/number_entry.h"
#include "core/synoptic/columns/columns_fixture.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Typed texts no box of a number takes, and one each box's range leaves out
// at its upper end.
const char* const kNoNumbers[] = {"abc", "nan", "", "2abc"};

// A refused width has to show in three ways: the store returns false, the setting keeps its text,
// and the refusal opens with the name of the box. The tooWide texts are one above each limit, so
// the boxes take at most 20, 8 and 200.
TEST(CheckListWidthBoxes, AWidthOutsideItsLimitsKeepsTheStoredWidth) {
    const struct {
        int box;
        const char* name;
        const char* tooWide;
        Setting line;
    } boxes[] = {{0, "ID Number", "21", Setting::numberLength},
                 {1, "Abbreviation", "9", Setting::shortcutLength},
                 {2, "Species Name", "201", Setting::nameLength}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        AppState state;
        // 3 is within all three ranges and is not among the typed texts, so a text stored by
        // mistake would show up as a changed setting.
        setSettingText(state, b.line, "3");
        std::vector<std::string> typed(std::begin(kNoNumbers), std::end(kNoNumbers));
        // -1 and 0 lie below the smallest width, 2.5 is in range but not whole, and the last text
        // is one too wide.
        typed.insert(typed.end(), {"-1", "0", "2.5", b.tooWide});
        for (const std::string& text : typed) {
            EXPECT_FALSE(storeCheckListWidth(state, b.box, text)) << text;
            EXPECT_EQ(settingText(state, b.line), "3") << text;
            const std::string refusal = numberRefusal(text, checkListWidthField(b.box));
            // The 2 covers the colon and the blank: for "ID Number" the first 9 + 2 = 11
            // characters must be "ID Number: ".
            EXPECT_EQ(refusal.substr(0, std::string(b.name).size() + 2), std::string(b.name) + ": ") << refusal;
        }
        // The widest width the structure test allows is taken.
        const std::string widest = std::to_string(std::stoi(b.tooWide) - 1);
        // Together with the refusal of tooWide this pins the limit from both sides: 20 is stored
        // where 21 was not.
        EXPECT_TRUE(storeCheckListWidth(state, b.box, widest));
        EXPECT_EQ(settingText(state, b.line), widest);
    }
}

// Each pass spoils one box and leaves the other three with columns that exist, so the single
// message can only be about the spoiled box.
TEST(CsvColumnBoxes, AColumnOutsideTheFileIsRefusedByItsBox) {
    const char* const names[] = {"Column with Relev\xE9 Number", "Column with Species Code",
                                 "Column with Layer Code", "Column with Cover Value"};
    for (std::size_t box = 0; box < 4; ++box) {
        std::vector<std::string> typed(std::begin(kNoNumbers), std::end(kNoNumbers));
        typed.insert(typed.end(), {"-1", "0", "1.5", "6"});  // the file has 5 fields
        for (const std::string& text : typed) {
            SCOPED_TRACE(std::string(names[box]) + " " + text);
            // A new platform for every text keeps the message count at one per refusal.
            ScriptedPlatform platform;
            std::array<std::string, 4> texts = {"2", "3", "4", "5"};
            texts[box] = text;
            CsvTableOptions options;
            const CsvTableOptions before = options;
            EXPECT_FALSE(acceptCsvColumns(platform, texts, 5, options));
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].text,
                      numberRefusal(text, NumberField(names[box], 1, 5).wholeOnly()));
            EXPECT_TRUE(platform.topmost["CsvImportDialog"]);
            EXPECT_EQ(options.releveColumn, before.releveColumn);
            EXPECT_EQ(options.coverColumn, before.coverColumn);
        }
    }
    ScriptedPlatform platform;
    CsvTableOptions options;
    // Blanks around a number are ignored, so " 3 " gives column 3, and 5 is accepted because the
    // last field of the file belongs to the range.
    ASSERT_TRUE(acceptCsvColumns(platform, {"2", " 3 ", "4", "5"}, 5, options));
    EXPECT_EQ((std::array<int, 4>{options.releveColumn, options.speciesColumn, options.layerColumn,
                                  options.coverColumn}),
              (std::array<int, 4>{2, 3, 4, 5}));
    // Without the layer column its box is not asked.
    options.useLayer = false;
    // The file now has 3 fields and the cover column is the third, again the upper end of the
    // range. The "abc" in the layer box would be refused if that box were still read.
    EXPECT_TRUE(acceptCsvColumns(platform, {"1", "2", "abc", "3"}, 3, options));
    EXPECT_TRUE(platform.messages.empty());
}

// The boxes work in pairs, and each one is limited by the present value of its partner. With
// source positions 2 and 5, the first may go from 1 up to 5 and the last from 2 up to 6; with
// destination positions 3 and 4 the ranges are 1 to 4 and 3 to 6.
TEST(ShortHeaderPositionBoxes, APositionTakesOneToSixAndKeepsFirstAtOrBeforeLast) {
    const ShortHeaderPositions p{2, 5, 3, 4};
    const struct {
        int box;
        const char* name;
        const char* range;
    } boxes[] = {{1, "Source positions: First pos.", "a whole number from 1 to 5"},
                 {2, "Source positions: Last pos.", "a whole number from 2 to 6"},
                 {3, "Destination positions: First pos.", "a whole number from 1 to 4"},
                 {4, "Destination positions: Last pos.", "a whole number from 3 to 6"}};
    for (const auto& b : boxes) {
        const NumberField field = shortHeaderPositionField(b.box, p);
        EXPECT_EQ(field.name, b.name);
        EXPECT_EQ(numberFieldRange(field), b.range);
        // 2.5 lies inside the ranges of boxes 1 to 3, so there it fails only because a position
        // must be whole. 7 is above all four ranges.
        for (const char* text : {"abc", "nan", "-1", "7", "2abc", "2.5", ""})
            EXPECT_EQ(numberInField(text, field), std::nullopt) << b.name << " " << text;
    }
    // First and last may be equal: 5 is taken for the first position while the last is also 5, a
    // span of a single position.
    EXPECT_EQ(numberInField("5", shortHeaderPositionField(1, p)), 5);
    EXPECT_EQ(numberInField("2", shortHeaderPositionField(1, p)), 2);
    EXPECT_EQ(numberInField("6", shortHeaderPositionField(2, p)), 6);
}

// Keeps the table's state, its folder on disk and the platform in one object, because the state
// holds only the folder's path and needs the folder to exist while a test runs.
struct ColumnBoxes : test::ColumnsTable {
    testing::TempFolder folder;
    ScriptedPlatform platform;
    ColumnBoxes() {
        state.programFolder = folder.str();
        add(1, {1, 2, 3});
        add(2, {4, 5, 6, 7});
        add(3, {1, 7, 8, 9});
        build(3, 9, {3, 6}, {"Carex", "Briza", "Molinia"});
        // Brings the row count down to the shown count, so no rows are left behind the shown ones.
        state.table.speciesRowCount = state.table.shownSpeciesCount;
    }
};

// The percentages take 0 to 100; the fidelity threshold, compared with
// fidelity values that go below 0 and above 100, any finite number.
TEST(ConstancyThresholdBoxes, EachThresholdTakesItsRange) {
    // Same order as the texts array below: index k picks the threshold that is spoiled and the
    // field whose refusal is expected. The fidelity field has no limits, the other three have 0
    // and 100.
    const NumberField fields[] = {NumberField("Fidelity threshold"), NumberField("Frequency threshold", 0, 100),
                                  NumberField("Cover threshold", 0, 100), NumberField("Minimum freq.", 0, 100)};
    ColumnBoxes f;
    const std::string path = f.folder.str() + "/export.rtf";
    const std::string document = "{\\rtf1\\ansi x     \\par}";
    // The temporary stream closes at the end of this statement, so the text is on disk before an
    // export can touch the file. It serves as a marker: a refused export must leave it byte for
    // byte.
    std::ofstream(path, std::ios::binary) << document;
    f.state.shell.rtfExportFile = path;
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<std::string> typed(std::begin(kNoNumbers), std::end(kNoNumbers));
        // 1e999 is too large for a double and -inf is not finite, so even the threshold without
        // limits refuses both.
        typed.insert(typed.end(), {"1e999", "-inf"});
        // Skipped for the fidelity threshold, which accepts values on both sides of the percentage
        // range.
        if (k > 0) typed.insert(typed.end(), {"-1", "101"});
        for (const std::string& text : typed) {
            SCOPED_TRACE(fields[k].name + " " + text);
            SpeciesExportParams p;
            // All texts are valid here, and one is then replaced through its pointer, so nothing
            // else can cause the refusal.
            p.thresholds = {"10", "30", "5", "20", false, false};
            std::string* texts[] = {&p.thresholds.fidelity, &p.thresholds.frequency, &p.thresholds.cover,
                                    &p.thresholds.minimumShare};
            *texts[k] = text;
            // The same text is refused at three levels: when the thresholds are read, when the
            // lists are built, and when they are exported. Only the export has a platform to show
            // the message on.
            EXPECT_EQ(constancyParams(p.thresholds, 1), std::nullopt);
            EXPECT_EQ(speciesListsOf(f.state, p), std::nullopt);
            // The platform is shared by all passes, so earlier messages must go before the count
            // is checked.
            f.platform.messages.clear();
            EXPECT_FALSE(exportSpeciesLists(f.state, f.platform, p));
            ASSERT_EQ(f.platform.messages.size(), 1u);
            EXPECT_EQ(f.platform.messages[0].text, numberRefusal(text, fields[k]));
            EXPECT_EQ(readWholeFile(path).value_or(""), document);
        }
    }
    // 0 and 100 are both inside the percentage range, and the blanks around 20 are dropped.
    const auto taken = constancyParams({"10", "0", "100", " 20 ", false, false}, 2);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->frequencyThreshold, 0);
    EXPECT_EQ(taken->coverThreshold, 100);
    EXPECT_EQ(taken->minimumShare, 20);
    EXPECT_EQ(taken->column, 2);
    // A fidelity threshold below 0 lists more species than one of 0; one above
    // 100 is taken too, and the export names it.
    const auto diagnostic = [&](const char* fidelity) {
        SpeciesExportParams p;
        p.thresholds = {fidelity, "30", "5", "20", false, false};
        const auto column = speciesListsOf(f.state, p);
        EXPECT_TRUE(column) << fidelity;
        // An empty result has already failed the expectation above; returning 0 only avoids
        // reading from it.
        return column ? column->diagnostic.size() : 0u;
    };
    EXPECT_GT(diagnostic("-5"), diagnostic("0"));
    // No species reaches 150, yet the lists are still built. The check inside the lambda tells
    // this empty list from a refusal.
    EXPECT_EQ(diagnostic("150"), 0u);
    for (const char* fidelity : {"-5", "150"}) {
        SpeciesExportParams p;
        p.thresholds = {fidelity, "30", "5", "20", false, false};
        f.platform.messages.clear();
        EXPECT_TRUE(exportSpeciesLists(f.state, f.platform, p)) << fidelity;
        EXPECT_TRUE(f.platform.messages.empty()) << fidelity;
        // The file is read after each export, so the pass for 150 succeeds only if its own export
        // has replaced what the pass for -5 wrote.
        EXPECT_NE(readWholeFile(path).value_or("").find(std::string("diagnostic species: ") + fidelity),
                  std::string::npos)
            << fidelity;
    }
}

TEST(BoldThresholdBoxes, OnlyABoldThresholdItsBoxTakesIsStoredOrDrawn) {
    AppState state;
    setSettingText(state, Setting::fidelity2Limit, "40");
    setSettingText(state, Setting::frequency2Limit, "60");
    for (const char* text : {"abc", "nan", "", "2abc"}) {
        storeBoldThresholds(state, text, text);
        EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "40") << text;
        EXPECT_EQ(settingText(state, Setting::frequency2Limit), "60") << text;
    }
    // A constancy is a percentage: -1 and 101 are refused, a fidelity may be negative.
    storeBoldThresholds(state, "-1", "101");
    // The two texts of one call are judged separately: -1 is stored as a fidelity although 101 is
    // refused as a constancy and leaves 60 in place.
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "-1");
    EXPECT_EQ(settingText(state, Setting::frequency2Limit), "60");
    storeBoldThresholds(state, "35", "70%");
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "35");
    // The setting keeps the text as typed, percent sign included, so it reads "70%" and not "70".
    EXPECT_EQ(settingText(state, Setting::frequency2Limit), "70%");

    // While a box is being typed in, its threshold makes nothing bold, not
    // everything as 0 would.
    SpeciesExportParams p;
    p.boldDiagnostic = "abc";
    p.boldConstant = "-5";
    p.boldDominant = "30";
    const SpeciesListOptions drawn = previewBoldThresholds(p);
    // A refused text becomes a threshold far above any value a species can have. "-5" counts as
    // refused here because constancy starts at 0, while the valid 30 next to it is used as usual.
    EXPECT_GT(drawn.boldDiagnostic, 1e300);
    EXPECT_GT(drawn.boldConstant, 1e300);
    EXPECT_EQ(drawn.boldDominant, 30);
    ScriptedPlatform platform;
    // Accepting is stricter than the preview: one bad box is enough for no options at all. Both
    // "abc" and "-5" are wrong here, and the message names the diagnostic box, the first of the
    // two.
    EXPECT_EQ(acceptBoldThresholds(platform, p), std::nullopt);
    EXPECT_EQ(platform.lastMessage(),
              numberRefusal("abc", NumberField("Diagnostic species: threshold value (bold text style)")));
}

// The export's three bold thresholds: the diagnostic one a fidelity (any
// finite number), the constant and dominant ones percentages from 0 to 100.
TEST(BoldThresholdBoxes, EachBoldThresholdTakesItsRange) {
    const char* const names[] = {"Diagnostic species: threshold value (bold text style)",
                                 "Constant species: threshold value (bold text style)",
                                 "Dominant species: threshold value (bold text style)"};
    struct Case {
        int box;
        const char* typed;
        // Empty when the box must refuse the text, otherwise the number it must yield.
        std::optional<double> taken;
    };
    // The percent sign and blanks are left out of the number, so " 55 % " gives 55. 100.5 is
    // refused rather than rounded to the limit.
    const Case cases[] = {
        {0, "-5", -5},    {0, "150", 150},        {0, "1e999", std::nullopt},
        {1, "-1", std::nullopt}, {1, "101", std::nullopt}, {1, "0", 0}, {1, "100%", 100},
        {2, "-1", std::nullopt}, {2, "101", std::nullopt}, {2, "100.5", std::nullopt},
        {2, "0", 0},      {2, "100", 100},        {2, " 55 % ", 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.box]) + " " + c.typed);
        // The two boxes not under test keep their default texts, which must be valid for the
        // accepted cases to pass.
        SpeciesExportParams p;
        std::string* boxes[] = {&p.boldDiagnostic, &p.boldConstant, &p.boldDominant};
        *boxes[c.box] = c.typed;
        ScriptedPlatform platform;
        const std::optional<SpeciesListOptions> o = acceptBoldThresholds(platform, p);
        if (!c.taken) {
            EXPECT_FALSE(o.has_value());
            ASSERT_EQ(platform.messages.size(), 1u);
            NumberField field(names[c.box]);
            // The whole refusal text is compared, so the expected field needs the same limits and
            // percentage form as the box. The diagnostic box keeps the plain field without limits.
            if (c.box > 0) field = NumberField(names[c.box], 0, 100).percentage();
            EXPECT_EQ(platform.messages[0].text, numberRefusal(c.typed, field));
            continue;
        }
        ASSERT_TRUE(o);
        EXPECT_TRUE(platform.messages.empty());
        const double values[] = {o->boldDiagnostic, o->boldConstant, o->boldDominant};
        // The accepted values are whole numbers, which a double holds exactly, so they can be
        // compared without a tolerance.
        EXPECT_EQ(values[c.box], *c.taken);
    }
}

TEST(UniquenessCutBox, ACutLevelThatIsNoNumberIsRefusedAndNothingIsCopied) {
    ColumnBoxes f;
    UniquenessParams p;
    p.allColumns = true;
    for (const char* text : {"abc", "nan", "", "2abc", "1e999", "-inf"}) {
        SCOPED_TRACE(text);
        p.cutText = text;
        // A marker on the clipboard: if it is still there after the refusal, nothing was copied
        // over it.
        f.platform.clipboard = "before";
        f.platform.messages.clear();
        EXPECT_EQ(computeUniqueness(f.state, f.platform, p), std::nullopt);
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages[0].text, numberRefusal(text, NumberField("Fidelity cut level")));
        // A field with limits words its range as "from 1 to 5". The cut level has none, so its
        // refusal must not mention a range.
        EXPECT_EQ(f.platform.messages[0].text.find("from"), std::string::npos);
        EXPECT_EQ(f.platform.clipboard, "before");
    }
    // Fidelity values fall below 0 and above 100, and a cut level may too.
    for (const char* cut : {"-10", "150"}) {
        p.cutText = cut;
        f.platform.messages.clear();
        ASSERT_TRUE(computeUniqueness(f.state, f.platform, p)) << cut;
        EXPECT_TRUE(f.platform.messages.empty());
        // The copied text names the cut level, so finding "-10" or "150" shows that this run
        // filled the clipboard with the typed level.
        EXPECT_NE(f.platform.clipboard.find(cut), std::string::npos);
    }
}

}  // namespace
}  // namespace kavro
