// The manual that comes with the program holds together: every menu item
// that opens it opens a page and an anchor that exist, F1 opens the
// contents, the contents page leads to every page, and no page links to a
// page, anchor or picture that is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/help.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

const fs::path kManual = fs::path(KAVRO_SOURCE_DIR) / "docs" / "manual";

// A file that cannot be opened gives an empty string, not an error, so a search in it simply finds
// nothing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A plain text search for id="..." with double quotes, so an anchor written with single quotes or
// as name= does not count, and upper and lower case must agree.
bool hasAnchor(const fs::path& page, const std::string& anchor) {
    return readFile(page).find("id=\"" + anchor + "\"") != std::string::npos;
}

// The menu entries inside the menu `parent`, at any depth.
bool isInside(const MenuEntry& entry, const std::string& parent) {
    // Climbs from parent to parent and compares each parent's id on the way, so an entry never
    // counts as inside itself. The climb ends at a top menu, whose parent is empty, or at a parent
    // id the table does not know.
    for (const MenuEntry* e = &entry; e && !e->parent.empty(); e = findMenuEntry(e->parent))
        if (e->parent == parent) return true;
    return false;
}

// The program as the build tree has it: the manual in "manual" beside it,
// here the manual of the source tree itself.
class ManualFromTheMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folder; remove_all then clears what an earlier run with the same id may have
        // left.
        root = fs::temp_directory_path() /
               ("kavro-manual-links-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        // An empty file is enough for the program, since only its place matters: the help commands
        // are to find "manual" in the same folder.
        std::ofstream(root / "kavro", std::ios::binary) << "";
        fs::create_directory_symlink(kManual, root / "manual");
        state.shell.programFile = (root / "kavro").string();
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the source tree's
    // manual stays.
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(ManualFromTheMenu, EveryHelpItemThatOpensTheManualNamesAPageAndAnchorThatExist) {
    const MenuEntry* help = nullptr;
    for (const MenuEntry& e : commandTable())
        if (e.kind == EntryKind::Menu && e.parent.empty() && e.caption == "He&lp") help = &e;
    ASSERT_NE(help, nullptr);
    std::set<std::string> opened;
    for (const MenuEntry& e : commandTable()) {
        if (e.kind != EntryKind::Item || !isInside(e, help->id)) continue;
        // Emptied before each item, so that every file found afterwards was opened by this item.
        platform.filesOpened.clear();
        runMenuEntry(e.id, state, platform);
        for (const std::string& file : platform.filesOpened) {
            // "index.html#contents" splits into the page "index.html" and the anchor "contents".
            // Without a '#' the position is npos, and substr then takes the whole name as the
            // page.
            const std::size_t hash = file.find('#');
            const fs::path page = file.substr(0, hash);
            EXPECT_EQ(page.parent_path(), root / "manual") << e.id << " opened " << file;
            ASSERT_TRUE(fs::is_regular_file(page)) << e.id << " opened " << file;
            if (hash != std::string::npos) {
                EXPECT_TRUE(hasAnchor(page, file.substr(hash + 1))) << e.id << " opened " << file;
            }
            // An item that opens no file passes the loop unnoticed; the ids gathered here let the
            // checks at the end insist on the two items that must open a page.
            opened.insert(e.id);
        }
    }
    // The manual was found every time, and shown.
    for (const auto& message : platform.messages) {
        EXPECT_EQ(message.text.find("manual was not found"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("No program to show the manual"), std::string::npos) << message.text;
    }
    EXPECT_TRUE(opened.count("helpik(1)")) << "Help Contents opened no page";
    EXPECT_TRUE(opened.count("helpik(2)")) << "Mouse Help opened no page";
}

TEST_F(ManualFromTheMenu, F1OpensTheContentsOfTheManual) {
    const MenuEntry* f1 = nullptr;
    for (const MenuEntry& e : commandTable())
        if (e.shortcut == "F1") f1 = &e;
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->caption, "&Help Contents");
    runMenuEntry(f1->id, state, platform);
    // Comparing the whole list also proves that F1 opens one file and no more.
    EXPECT_EQ(platform.filesOpened, (std::vector<std::string>{(root / "manual" / "index.html#contents").string()}));
}

TEST(ManualPages, TheContentsLeadToEveryPageAndNoLinkOrPictureIsMissing) {
    // Group 1 is the page and group 3 the anchor. A ':' is not allowed in the page, so links such
    // as "https:..." or "mailto:..." do not match and are not followed.
    const std::regex link("href=\"([^\"#:]*)(#([^\"]*))?\"");
    const std::regex picture("src=\"([^\"]+)\"");
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(kManual))
        if (entry.path().extension() == ".html") pages.insert(entry.path().filename().string());
    ASSERT_TRUE(pages.count("index.html"));

    std::set<std::string> fromContents;
    for (const std::string& name : pages) {
        const std::string html = readFile(kManual / name);
        for (auto m = std::sregex_iterator(html.begin(), html.end(), link); m != std::sregex_iterator(); ++m) {
            // A link such as href="#sort" has no page part and points into the page it stands on.
            const std::string target = (*m)[1].str().empty() ? name : (*m)[1].str();
            const fs::path file = kManual / target;
            ASSERT_TRUE(fs::is_regular_file(file)) << name << " -> " << (*m)[0];
            if ((*m)[3].matched) {
                EXPECT_TRUE(hasAnchor(file, (*m)[3].str())) << name << " -> " << (*m)[0];
            }
            if (name == "index.html") fromContents.insert(fs::path(target).filename().string());
        }
        for (auto m = std::sregex_iterator(html.begin(), html.end(), picture); m != std::sregex_iterator(); ++m)
            EXPECT_TRUE(fs::is_regular_file(kManual / (*m)[1].str())) << name << " shows " << (*m)[1];
    }
    // The contents page is itself among the pages; a link to one of its own anchors counts as
    // leading to it.
    for (const std::string& name : pages) EXPECT_TRUE(fromContents.count(name)) << name << " is not in the contents";
}

}  // namespace
}  // namespace kavro
