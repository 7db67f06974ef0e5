// The Help menu opens the manual that comes with the program, tells where it
// is when nothing can show it, and the update item downloads nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "core/app/shell/help.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Points at the manual in the source tree, which the page and link test reads directly. The build
// must define KAVRO_SOURCE_DIR as a string literal.
const fs::path kManualSource = fs::path(KAVRO_SOURCE_DIR) / "docs" / "manual";

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string and no error, so callers test for emptiness
// or for the file first.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An installed program: <root>/bin/kavro and <root>/share/kavro/manual.
class HelpManual : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time apart. The folder is
    // cleared first in case an earlier run left one of the same name.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("kavro-help-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        // The program file is empty because only its location matters for finding the manual.
        writeFile(root / "bin" / "kavro", "");
        manual = root / "share" / "kavro" / "manual";
        writeFile(manual / "index.html", "<html></html>");
        state.shell.programFile = (root / "bin" / "kavro").string();
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    fs::path manual;
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(HelpManual, EachManualItemOpensItsPageWithTheFileOpener) {
    const struct {
        const char* item;
        const char* opened;  // relative to the manual folder
    } cases[] = {
        {"helpik(0)", "index.html"},       {"helpik(21)", "index.html"},
        {"helpik(1)", "index.html#contents"}, {"helpik(2)", "mouse.html#mouse"},
        {"helpik(10)", "fidelity.html#fidelity"}, {"helpik(25)", "programs.html#mulva"},
    };
    for (const auto& c : cases) {
        // The platform records what was opened across the whole loop, so the list is emptied to
        // compare just this item's result.
        platform.filesOpened.clear();
        runMenuEntry(c.item, state, platform);
        EXPECT_EQ(platform.filesOpened, (std::vector<std::string>{(manual / c.opened).string()})) << c.item;
    }
    EXPECT_TRUE(platform.urlsOpened.empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HelpManual, TheBuildTreeCopyBesideTheProgramIsFound) {
    writeFile(root / "build" / "manual" / "index.html", "<html></html>");
    // The installed manual can also be reached from build, through ../share/kavro/manual, so this
    // shows that a copy beside the program is preferred.
    EXPECT_EQ(manualFolder((root / "build" / "kavro").string()), (root / "build" / "manual").string());
    EXPECT_EQ(manualFolder((root / "bin" / "kavro").string()), manual.string());
    // A folder without the front page is no manual.
    fs::create_directories(root / "other" / "bin" / "manual");
    EXPECT_EQ(manualFolder((root / "other" / "bin" / "kavro").string()), "");
    EXPECT_EQ(manualFolder(""), "");
}

TEST_F(HelpManual, WithoutAFileOpenerAMessageSaysWhereTheManualIs) {
    // The platform now reports that it cannot open anything. The message must then give the full
    // path, so the user can open the page by hand.
    platform.openerAvailable = false;
    runMenuEntry("helpik(2)", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.lastMessage().find((manual / "mouse.html").string()), std::string::npos)
        << platform.lastMessage();
    EXPECT_NE(platform.lastMessage().find("web browser"), std::string::npos);
}

TEST_F(HelpManual, AMissingManualIsToldWithWhereItBelongs) {
    // With the manual gone there is no folder to name, so the message must give the place where an
    // installed program expects it.
    fs::remove_all(manual);
    runMenuEntry("helpik(1)", state, platform);
    EXPECT_TRUE(platform.filesOpened.empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.lastMessage().find("not found"), std::string::npos);
    EXPECT_NE(platform.lastMessage().find((manual / "index.html").string()), std::string::npos)
        << platform.lastMessage();
}

TEST_F(HelpManual, QuickUpdateOpensAndDownloadsNothingAndSaysHowToUpdateABuild) {
    // A download address is configured on purpose: if the item used it, the address would appear
    // among the opened ones.
    setSettingText(state, Setting::downloadPage, "https://downloads.test/kavro/");
    state.table.speciesRowCount = 3;  // a loaded table is neither saved nor asked about
    const GuiRequest request = runMenuEntry("helpik(19)", state, platform);
    EXPECT_TRUE(request.dialog.empty());
    EXPECT_TRUE(platform.urlsOpened.empty());
    EXPECT_TRUE(platform.filesOpened.empty());
    EXPECT_TRUE(platform.processesStarted.empty());
    EXPECT_TRUE(platform.fileDialogs.empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.lastMessage().find("build it again in the source folder: bash scripts/run.sh"), std::string::npos);
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::Ok);
}

TEST_F(HelpManual, OutsideProgramsOpenTheirHomePagesAndAConfiguredAddressWins) {
    runMenuEntry("helpik(22)", state, platform);
    ASSERT_EQ(platform.urlsOpened.size(), 1u);
    // Only the scheme is checked, so the home page may change without breaking this.
    EXPECT_EQ(platform.urlsOpened[0].rfind("https://", 0), 0u);
    // Item 0 opens the manual's front page by default. A configured address takes its place, and
    // no file may be opened beside it.
    setSettingText(state, Setting::mainWebPage, "https://mirror.test/kavro/");
    runMenuEntry("helpik(0)", state, platform);
    EXPECT_EQ(platform.urlsOpened.back(), "https://mirror.test/kavro/");
    EXPECT_TRUE(platform.filesOpened.empty());
    // No browser: the address is told, not dropped in silence.
    platform.openerAvailable = false;
    runMenuEntry("helpik(23)", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    // The expected address comes from the same lookup the menu uses, so it is not repeated here.
    EXPECT_NE(platform.lastMessage().find(helpPageAddress(state, 23)), std::string::npos);
}

TEST(HelpManualPages, EveryItemsPageAndAnchorAndEveryLocalLinkExist) {
    ASSERT_TRUE(fs::is_regular_file(kManualSource / "index.html")) << kManualSource;
    // These are the same items that the menu test above opens; that one uses a stub manual, so
    // only here is the real content checked.
    for (int item : {0, 1, 2, 10, 21, 25}) {
        const auto page = helpManualPage(item);
        ASSERT_TRUE(page.has_value()) << item;
        const std::string html = readFile(kManualSource / page->page);
        ASSERT_FALSE(html.empty()) << page->page;
        if (!page->anchor.empty()) {
            EXPECT_NE(html.find("id=\"" + page->anchor + "\""), std::string::npos) << page->page << "#" << page->anchor;
        }
    }
    // Links between the pages lead to a page and an anchor that exist.
    const std::regex link("href=\"([a-z_-]+\\.html)(#([A-Za-z0-9_-]+))?\"");
    for (const auto& entry : fs::directory_iterator(kManualSource)) {
        if (entry.path().extension() != ".html") continue;
        // Kept in a named variable because the regex iterator points into this string for the
        // whole loop.
        const std::string html = readFile(entry.path());
        for (auto m = std::sregex_iterator(html.begin(), html.end(), link); m != std::sregex_iterator(); ++m) {
            const fs::path target = kManualSource / (*m)[1].str();
            // Stops the test here, since looking for an anchor in a page that does not exist would
            // only add a misleading second failure.
            ASSERT_TRUE(fs::is_regular_file(target)) << entry.path().filename() << " -> " << (*m)[1];
            if ((*m)[3].matched) {
                EXPECT_NE(readFile(target).find("id=\"" + (*m)[3].str() + "\""), std::string::npos)
                    << entry.path().filename() << " -> " << (*m)[0];
            }
        }
    }
}

}  // namespace
}  // namespace kavro
