// Every menu item that opens a window or computes a result is named, by
// its caption as the menu shows it, on some page of the manual, so a user
// who meets an item finds it described.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/app/shell/palette.h"
#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"
#include "shell_test_support.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

const fs::path kManual = fs::path(KAVRO_SOURCE_DIR) / "docs" / "manual";

void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The text a reader sees: tags dropped, entities decoded, every run of
// white space one blank.
std::string visibleText(const std::string& html) {
    static const std::map<std::string, unsigned long> named = {
        {"nbsp", ' '},    {"gt", '>'},      {"lt", '<'},      {"amp", '&'},     {"quot", '"'},
        {"apos", '\''},   {"ndash", 0x2013}, {"mdash", 0x2014}, {"minus", 0x2212}, {"eacute", 0xE9},
        {"aacute", 0xE1}, {"iacute", 0xED}, {"oacute", 0xF3}, {"uacute", 0xFA}, {"yacute", 0xFD},
        {"ecirc", 0xEA},  {"auml", 0xE4},   {"ouml", 0xF6},   {"uuml", 0xFC},   {"ecaron", 0x11B},
        {"scaron", 0x161}, {"ccaron", 0x10D}, {"rcaron", 0x159}, {"zcaron", 0x17E}};
    std::string out;
    bool blank = false;
    const auto put = [&](const std::string& piece) {
        for (const char c : piece) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            if (space) {
                blank = true;
                continue;
            }
            if (blank && !out.empty()) out += ' ';
            blank = false;
            out += c;
        }
    };
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        if (html[i] == '&') {
            const std::size_t end = html.find(';', i);
            if (end != std::string::npos && end - i <= 10) {
                const std::string name = html.substr(i + 1, end - i - 1);
                std::string decoded;
                if (!name.empty() && name[0] == '#') {
                    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                    appendUtf8(decoded, std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10));
                } else if (const auto it = named.find(name); it != named.end()) {
                    appendUtf8(decoded, it->second);
                }
                if (!decoded.empty()) {
                    put(decoded);
                    i = end + 1;
                    continue;
                }
            }
        }
        put(std::string(1, html[i]));
        ++i;
    }
    return out;
}

std::string manualText() {
    std::string all;
    for (const auto& entry : fs::directory_iterator(kManual)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        all += visibleText(text.str()) + "\n";
    }
    return all;
}

// The caption as the menu shows it: the access-key "&" dropped (a "&&"
// stays one "&"), in UTF-8, without trailing dots or blanks.
std::string shownCaption(const std::string& caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        if (caption[i] == '&') ++i;
        plain += caption[i];
    }
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '.')) plain.pop_back();
    return cp1250ToUtf8(plain);
}

TEST(ManualText, TheVisibleTextDecodesEntitiesAndDropsTags) {
    EXPECT_EQ(visibleText("<p>Relev&eacute;s&nbsp;&gt; <b>Sort</b>\n  Relev&#233;s</p>"),
              "Relev\xC3\xA9s > Sort Relev\xC3\xA9s");
    EXPECT_EQ(shownCaption("&Sort Relev\xE9s..."), "Sort Relev\xC3\xA9s");
    EXPECT_EQ(shownCaption("Max && Min"), "Max & Min");
}

// The items the program never shows (kept hidden from the start) are the
// only ones a page need not name.
bool hiddenFromTheStart(const AppState& state, const std::string& id) {
    const auto it = state.shell.menuItems.find(id);
    return it != state.shell.menuItems.end() && !it->second.visible;
}

// Opening a Species Data submenu runs a step of that view; every other menu's
// opening only rebuilds captions and states.
bool opensOnlyCaptions(const MenuEntry& e) { return e.id.rfind("zobrpatr(", 0) != 0; }

// The caption the running menu shows for an item: the one the state computed,
// else the table's own.
std::string runningCaption(const AppState& state, const MenuEntry& e) {
    const auto it = state.shell.menuItems.find(e.id);
    return it != state.shell.menuItems.end() && !it->second.caption.empty() ? it->second.caption : e.caption;
}

// A page names a caption that holds a value of the moment (the current
// relevé's numbers, the current species, the export file) by any example of
// that value: each such value is a wildcard, a short run of text within the
// same quotation or line.
bool namedOnAPage(const std::string& text, const std::string& caption, const std::vector<std::string>& values) {
    std::vector<std::string> fixed{caption};
    for (const std::string& value : values) {
        if (value.empty()) continue;
        std::vector<std::string> split;
        for (const std::string& piece : fixed) {
            std::size_t from = 0;
            for (std::size_t at; (at = piece.find(value, from)) != std::string::npos; from = at + value.size())
                split.push_back(piece.substr(from, at - from));
            split.push_back(piece.substr(from));
        }
        fixed = std::move(split);
    }
    const auto example = [&](std::size_t from, std::size_t to) {
        return to > from && to - from <= 80 && text.substr(from, to - from).find_first_of("\n\"") == std::string::npos;
    };
    // Anchored on the first fixed piece that is not empty.
    std::size_t first = 0;
    while (first < fixed.size() && fixed[first].empty()) ++first;
    if (first == fixed.size()) return true;
    for (std::size_t start = text.find(fixed[first]); start != std::string::npos;
         start = text.find(fixed[first], start + 1)) {
        if (first > 0) {
            const std::size_t line = text.find_last_of("\n\"", start);
            const std::size_t from = line == std::string::npos ? 0 : line + 1;
            if (!example(std::max(from, start >= 80 ? start - 80 : 0), start)) continue;
        }
        std::size_t at = start + fixed[first].size();
        bool all = true;
        for (std::size_t k = first + 1; k < fixed.size() && all; ++k) {
            const std::size_t next = fixed[k].empty() ? at + 1 : text.find(fixed[k], at + 1);
            all = next != std::string::npos && next <= text.size() && example(at, next);
            at = next + fixed[k].size();
        }
        if (all) return true;
    }
    return false;
}

TEST(ManualText, ACaptionWithAValueOfTheMomentMatchesAnyExample) {
    const std::string text = "Separators > \"from Relev\xC3\xA9 No. 12 (4)\" sets the first.";
    EXPECT_TRUE(namedOnAPage(text, "from Relev\xC3\xA9 No. 1 (1)", {"1"}));
    EXPECT_FALSE(namedOnAPage(text, "to Relev\xC3\xA9 No. 1 (1)", {"1"}));
    EXPECT_FALSE(namedOnAPage(text, "from Relev\xC3\xA9 No. 1 [1]", {"1"}));
    EXPECT_TRUE(namedOnAPage(text, "sets the first", {}));
    // A value at either end stands for a run of text inside the same quotation.
    EXPECT_TRUE(namedOnAPage("the \"POA ANNUA Relev\xC3\xA9 List\" item", "ACER Relev\xC3\xA9 List", {"ACER"}));
    EXPECT_FALSE(namedOnAPage("the \" Relev\xC3\xA9 List\" item", "ACER Relev\xC3\xA9 List", {"ACER"}));
}

// The example table open, every menu opened once and the toolbar's colours
// as they start (black species, white relevés): each item, by the caption
// the menu then shows, is named on some page.
class ManualCaptions : public testing::StartedProgramTest {};

TEST_F(ManualCaptions, EveryMenuItemIsNamedOnAPage) {
    const std::string text = manualText();
    ASSERT_FALSE(text.empty());
    const fs::path examples = fs::path(KAVRO_SOURCE_DIR) / "examples";
    for (const char* ext : {".zmb", ".str", ".exp"})
        fs::copy_file(examples / (std::string("meadows") + ext), folder.file(std::string("meadows") + ext));
    ASSERT_EQ(openTableFile(state, platform, folder.file("meadows.zmb")).status, LoadStatus::Loaded);
    ASSERT_EQ(speciesColourCaps(state), "BLACK");
    ASSERT_EQ(releveColourCaps(state), "WHITE");
    for (const MenuEntry& e : commandTable())
        if (e.kind == EntryKind::Menu && e.command && opensOnlyCaptions(e)) runMenuEntry(e.id, state, platform);

    // The items whose captions hold a value of the moment, and those values.
    const std::vector<std::string> releve = {cp1250ToUtf8(currentReleveNumber(state)),
                                             cp1250ToUtf8(currentReleveSecondNumber(state))};
    const std::string species = cp1250ToUtf8(toUpperCp1250(
        trim(state.table.speciesRecords.at(static_cast<std::size_t>(state.view.currentSpeciesRow)).name)));
    const std::map<std::string, std::vector<std::string>> values = {
        {"delsep(2)", releve},
        {"delsep(3)", releve},
        {"pribsnim", {species}},
        {"expodata(0)", {cp1250ToUtf8(toUpperCp1250(utf8ToCp1250(state.shell.rtfExportFile)))}}};
    std::set<std::string> missing;
    const auto checkEveryItem = [&] {
        for (const MenuEntry& e : commandTable()) {
            if (e.kind != EntryKind::Item || e.caption.empty() || hiddenFromTheStart(state, e.id)) continue;
            const std::string caption = shownCaption(runningCaption(state, e));
            if (caption.empty() || caption == "-") continue;
            const auto held = values.find(e.id);
            if (!namedOnAPage(text, caption, held == values.end() ? std::vector<std::string>{} : held->second))
                missing.insert(caption + " (" + e.id + ")");
        }
    };
    checkEveryItem();
    // A choice in the toolbar's relevé colour box writes some captions
    // otherwise than the start does ("Export HEAD for WHITE Relevés").
    chooseReleveColour(state, 0);
    checkEveryItem();
    // A relevé clicked: the separator items name it by its numbers.
    state.view.currentReleveColumn = 2;
    runMenuEntry("menu(" + std::to_string(MenuSeparators) + ")", state, platform);
    const std::vector<std::string> clicked = {cp1250ToUtf8(currentReleveNumber(state)),
                                              cp1250ToUtf8(currentReleveSecondNumber(state))};
    for (const char* id : {"delsep(2)", "delsep(3)"}) {
        const std::string caption = shownCaption(state.shell.menuItems[id].caption);
        ASSERT_EQ(caption.find("---"), std::string::npos) << caption;
        if (!namedOnAPage(text, caption, clicked)) missing.insert(caption + " (" + id + ")");
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " menu items named on no manual page:" << list;
}

}  // namespace
}  // namespace kavro
