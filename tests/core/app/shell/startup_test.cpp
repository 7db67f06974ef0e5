/*
 * Checks what a program start does to the state, the messages and the disk. The fixture prepares
 * inputs, a real temporary folder and a scripted platform; a test then adds files, file dates, a
 * separator or queued answers, calls startKavro and compares the outcome. A second start in the
 * same test uses a new AppState but the same folder and platform, so whatever it still knows was
 * kept outside the state. The decimal separator tests also close the program or call
 * restoreDecimalSeparator, because a switch made at the start has to be taken back.
 */
#include "core/app/shell/startup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/options/decimal_separator.h"
#include "core/app/settings.h"
#include "core/app/shell/shutdown.h"
#include "support/scripted_platform.h"
#include "core/app/shell/shell_test_support.h"

namespace kavro {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Seconds in a day, for turning day counts into the second-based times of the scripted platform.
constexpr std::int64_t kDay = 86400;

// Unlike StartedProgramTest, this fixture does not start the program, so a test can still change
// the inputs. The program folder is only named here, not created: tests that plant files in it
// must create it first.
class Startup : public ::testing::Test {
protected:
    Startup() {
        std::filesystem::create_directories(work());
        inputs.programFolder = folder.file("data");
        inputs.programFile = folder.file("kavro");
        inputs.currentFolder = work();
        writeBytes(inputs.programFile, "program");
        // A program file dated now has age zero. Without this the age note could turn up among the
        // messages that other tests count.
        platform.fileTimes[inputs.programFile] = platform.nowSeconds;
    }
    std::string work() const { return folder.file("work"); }
    std::string settingsPath() const { return inputs.programFolder + "/kavro.ini"; }
    // Puts the value for key k on line k of a 200-line file, so {37, "k::1"} lands in lines[36];
    // keys not given become empty lines. Keys must lie between 1 and 200, as the index is not
    // checked.
    void writeSettings(const std::map<int, std::string>& values) {
        std::filesystem::create_directories(inputs.programFolder);
        std::vector<std::string> lines(200);
        for (const auto& [k, v] : values) lines[static_cast<std::size_t>(k - 1)] = v;
        writeBytes(settingsPath(), testing::settingsText(lines));
    }
    TempFolder folder;
    StartupInputs inputs;
    ScriptedPlatform platform;
};

TEST_F(Startup, FirstStartWithoutSettingsFile) {
    AppState state;
    const StartupResult result = startKavro(state, platform, inputs);
    EXPECT_EQ(result.caption, "KAVRO " + std::to_string(KAVRO_VERSION_MAJOR) + "." +
                                  std::to_string(KAVRO_VERSION_MINOR) + "." + std::to_string(KAVRO_VERSION_PATCH));
    EXPECT_EQ(state.caption, result.caption);
    EXPECT_TRUE(result.maximise);
    EXPECT_TRUE(result.showSplash);
    EXPECT_FALSE(result.settingsFileFound);
    EXPECT_FALSE(result.tooOldNoteShown);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(state.currentTableFile, "kavro_table.zmb");
    EXPECT_EQ(state.table.maxReleves, 30000);
    // The index counts from 0, so 5 means separator level 6; settings[37] holds the same index as
    // text.
    EXPECT_EQ(state.selectors.separatorLevelIndex, 5);
    EXPECT_EQ(state.settings[37], "5");
    EXPECT_TRUE(state.menus.highlightMarksChecked);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.workingFolder, work());
    EXPECT_EQ(state.shell.menuItems["sloucdruh"].caption, "&Merge BLACK Species");
    // The hex escape ends at the s, which is no hex digit, so the caption holds the single byte E9
    // for the accented letter.
    EXPECT_EQ(state.shell.menuItems["delerele"].caption, "Delete WHITE &Relev\xE9s");
    EXPECT_EQ(state.shell.menuItems["sortturb(0)"].caption, "for &white Relev\xE9s");
    EXPECT_FALSE(state.fidelityMeasureNames[2].empty());
    // No settings file is written by the start itself.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    // This run's work folder lives in the program folder.
    EXPECT_TRUE(std::filesystem::is_directory(state.runFolder));
    EXPECT_EQ(std::filesystem::path(state.runFolder).parent_path().string(), inputs.programFolder);
}

// Work folders are named run-, a process id, and a further number. The start may delete one only
// when its process no longer runs, since another running program could still be using it.
TEST_F(Startup, RemovesWorkFoldersOfEndedRunsOnly) {
    namespace fs = std::filesystem;
    const fs::path program(inputs.programFolder);
    // The inner folder makes this one non-empty, so the removal has to be recursive to pass.
    fs::create_directories(program / "run-2147483646-1" / "inner");  // no such process
    // The test's own process id is certain to belong to a running process.
    const fs::path running = program / ("run-" + std::to_string(::getpid()) + "-1");
    fs::create_directories(running);
    fs::create_directories(program / "run-abc");
    AppState state;
    startKavro(state, platform, inputs);
    EXPECT_FALSE(fs::exists(program / "run-2147483646-1"));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(program / "run-abc"));
}

// The current folder at start is left alone: the default export file is
// the program's own, in its per-user folder.
TEST_F(Startup, CreatesTheRtfExportFileInTheProgramFolder) {
    AppState state;
    startKavro(state, platform, inputs);
    const std::string path = inputs.programFolder + "/export.rtf";
    EXPECT_EQ(state.shell.rtfExportFile, path);
    EXPECT_FALSE(std::filesystem::exists(work() + "/export.rtf"));
    const std::string bytes = readBytes(path);
    const auto lines = crlfLines(bytes);
    // Stops the test here on a wrong count, because the next checks index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // text has this prefix.
    EXPECT_EQ(lines[0].rfind("{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset238", 0), 0u);
    EXPECT_EQ(lines[1], "     \\par}");
    EXPECT_EQ(state.shell.menuItems["expodata(0)"].caption.rfind("Current File: /", 0), 0u);

    // An existing file is left as it is.
    writeBytes(path, "mine");
    // The second start finds the same program folder with "mine" in the export file; writing the
    // default text again would replace it.
    AppState again;
    startKavro(again, platform, inputs);
    EXPECT_EQ(readBytes(path), "mine");
}

TEST_F(Startup, AnExportFileThatCannotBeCreatedIsReported) {
    // A folder where the file should be: it can be neither read nor made.
    std::filesystem::create_directories(inputs.programFolder + "/export.rtf");
    AppState state;
    startKavro(state, platform, inputs);
    ASSERT_EQ(platform.messages.size(), 1u);
    // Only the beginning is compared because the temporary path differs from run to run. The
    // message gives the path in capitals, hence the upper-case search text below.
    EXPECT_EQ(platform.messages[0].text.rfind("A problem with using /", 0), 0u);
    EXPECT_NE(platform.messages[0].text.find("/DATA/EXPORT.RTF"), std::string::npos);
}

TEST_F(Startup, DeletesStaleHeaderWorkFiles) {
    std::filesystem::create_directories(inputs.programFolder);
    writeBytes(inputs.programFolder + "/hlavicka.stc", "x");
    writeBytes(inputs.programFolder + "/hlavicka.exc", "x");
    AppState state;
    startKavro(state, platform, inputs);
    EXPECT_FALSE(std::filesystem::exists(inputs.programFolder + "/hlavicka.stc"));
    EXPECT_FALSE(std::filesystem::exists(inputs.programFolder + "/hlavicka.exc"));
}

TEST_F(Startup, SettingsAreReadAndTheLevelIsAlwaysSix) {
    writeSettings({{11, "Fidelity type::13"}, {37, "k::1"}, {44, "k::1"}, {52, "k::40000"}, {5, "k::/"}});
    AppState state;
    const StartupResult result = startKavro(state, platform, inputs);
    EXPECT_TRUE(result.settingsFileFound);
    EXPECT_EQ(state.fidelityMeasureIndex, 13);
    EXPECT_EQ(state.selectors.separatorLevelIndex, 5);
    EXPECT_EQ(state.settings[37], "5");
    EXPECT_TRUE(state.shell.canvasFont.bold);
    EXPECT_EQ(state.table.maxReleves, 40000);
    // One slot more than the maximum, because relevés are numbered from 1 and slot 0 is spare.
    EXPECT_EQ(state.table.releveOccurrences.size(), 40001u);
    EXPECT_EQ(state.workingFolder, work());  // a bare "/" is no working folder
    EXPECT_FALSE(state.fidelityButtonCaption.empty());
}

TEST_F(Startup, CoverScalePreset) {
    struct Case {
        std::string scale, userScale;
        std::string symbolOf50Percent;
    };
    // Scale 6 takes its symbols from the user's string only when that has exactly 95 characters.
    // With 95 the symbol is "q"; one more character leaves it empty.
    const std::string ninetyFive(95, 'q');
    // An empty scale gives the same symbol as scale 1, while 2.5 and 7 select no preset and leave
    // the symbol empty.
    for (const Case& c : {Case{"", "", "3"}, Case{"1", "", "3"}, Case{"3", "", "7"}, Case{"4", "", "1"},
                          Case{"6", ninetyFive, "q"}, Case{"6", ninetyFive + "q", ""}, Case{"5", "", ""},
                          Case{"2.5", "", ""}, Case{"7", "", ""}}) {
        writeSettings({{27, "Display font::" + c.scale}, {75, "k::" + c.userScale}});
        AppState state;
        startKavro(state, platform, inputs);
        EXPECT_EQ(state.displaySymbols[210], c.symbolOf50Percent) << "scale " << c.scale;
    }
}

TEST_F(Startup, AgeNoteAfter361Days) {
    for (const auto& [days, shown] : std::vector<std::pair<std::int64_t, bool>>{{361, true}, {360, false}, {0, false}}) {
        // The platform is shared by all rounds, so the note of the 361-day round must be cleared
        // before the 360-day round is judged.
        platform.messages.clear();
        platform.fileTimes[inputs.programFile] = platform.nowSeconds - days * kDay;
        AppState state;
        const StartupResult result = startKavro(state, platform, inputs);
        EXPECT_EQ(result.tooOldNoteShown, shown) << days;
        if (shown) {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].text,
                      "Your installation is too old.\rPlease check the KAVRO web site for newer version.");
            EXPECT_EQ(platform.messages[0].title, "Program Info");
        }
    }
}

TEST_F(Startup, NoAgeNoteWithoutAProgramFileDate) {
    // Neither the scripted times nor the disk know this program file, so its age is unknown; an
    // unknown age must not count as old.
    platform.fileTimes.clear();
    inputs.programFile = folder.file("no-such-program");
    AppState state;
    EXPECT_FALSE(startKavro(state, platform, inputs).tooOldNoteShown);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Startup, NoAgeNoteForAProgramUnderAnotherName) {
    inputs.programFile = folder.file("kavro-dev");
    writeBytes(inputs.programFile, "program");
    platform.fileTimes.clear();
    // At 400 days the age is well past the limit of 361, so only the different file name can keep
    // the note away.
    platform.fileTimes[inputs.programFile] = platform.nowSeconds - 400 * kDay;
    AppState state;
    EXPECT_FALSE(startKavro(state, platform, inputs).tooOldNoteShown);
    EXPECT_TRUE(platform.messages.empty());
}

TEST(InstallationAge, CountsCalendarDays) {
    // Cuts 1,800,000,000 down to midnight, 1,799,971,200, and adds twelve hours. Starting from
    // noon lets the cases below move by 11 hours without leaving their calendar day.
    const std::int64_t noon = 1'800'000'000 - 1'800'000'000 % kDay + 12 * 3600;
    // The file dates from 23:00, 361 dates back, only 360 days and 13 hours ago. The next one
    // dates from 01:00, 360 dates back. Whole elapsed days would be 360 for both, so only counting
    // dates tells them apart.
    EXPECT_TRUE(installationTooOld(noon - 361 * kDay + 11 * 3600, noon));
    EXPECT_FALSE(installationTooOld(noon - 360 * kDay - 11 * 3600, noon));
}

TEST_F(Startup, DecimalQuestionDeclinedIsNotAskedAgain) {
    platform.separator = ',';
    platform.messageAnswers = {MsgResult::No};
    AppState first;
    startKavro(first, platform, inputs);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "The decimal character in your WINDOWS system is unexpected: ','.\r"
              "The communication with external programs and some exports can be\r"
              "incorrect. The program will change the decimal separator into '.'.\r\r"
              "Do you want to finish this system change?\r");
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(platform.separator, ',');
    EXPECT_FALSE(first.decimalSeparatorChanged);
    // The answer is kept at once, in line 74.
    EXPECT_EQ(crlfLines(readBytes(settingsPath()))[73], "Decimal separator test::1");

    platform.messages.clear();
    AppState second;
    startKavro(second, platform, inputs);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(second.settings[74], "1");
}

TEST_F(Startup, DecimalSwitchAcceptedIsRepeatedSilentlyAndSetBackAtTheEnd) {
    platform.separator = ',';
    platform.messageAnswers = {MsgResult::Yes};
    AppState first;
    startKavro(first, platform, inputs);
    // The first message is the question, the second the report of success.
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text,
              "The operation was successful. WINDOWS system is using '.' decimal separator now.\r"
              "After program finishing the previous decimal character will be used.");
    EXPECT_EQ(platform.separator, '.');
    EXPECT_TRUE(first.decimalSeparatorChanged);
    // Closing takes the switch back, so the second start meets ',' again and has to repeat it from
    // the kept answer.
    EXPECT_EQ(closeMainWindow(first, platform), CloseOutcome::Quit);
    EXPECT_EQ(platform.separator, ',');

    platform.messages.clear();
    AppState second;
    startKavro(second, platform, inputs);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.separator, '.');
    restoreDecimalSeparator(second, platform);
    EXPECT_EQ(platform.separator, ',');
}

TEST_F(Startup, DecimalSwitchThatFailsIsReportedOnce) {
    platform.separator = ',';
    platform.separatorSettable = false;
    platform.messageAnswers = {MsgResult::Yes};
    AppState first;
    startKavro(first, platform, inputs);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text.rfind("The operation was not successful!!!", 0), 0u);
    EXPECT_FALSE(first.decimalSeparatorChanged);
    // Nothing was switched, so there is nothing to take back and the separator stays ','.
    restoreDecimalSeparator(first, platform);
    EXPECT_EQ(platform.separator, ',');

    platform.messages.clear();
    AppState second;
    startKavro(second, platform, inputs);
    // The separator is still ',' here, yet neither the question nor the failure report comes a
    // second time.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Startup, PointSeparatorAsksNothing) {
    AppState state;
    startKavro(state, platform, inputs);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(state.decimalSeparatorChanged);
}

}  // namespace
}  // namespace kavro
