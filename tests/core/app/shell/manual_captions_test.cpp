// Every menu item that opens a window or computes a result is named, by
// its caption as the menu shows it, on some page of the manual, so a user
// who meets an item finds it described.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/util/numtext.h"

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

TEST(ManualCaptions, TheVisibleTextDecodesEntitiesAndDropsTags) {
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

TEST(ManualCaptions, EveryMenuItemIsNamedOnAPage) {
    const std::string text = manualText();
    ASSERT_FALSE(text.empty());
    AppState state;
    initialMenuState(state);
    std::set<std::string> missing;
    for (const MenuEntry& e : commandTable()) {
        if (e.kind != EntryKind::Item || e.caption.empty() || hiddenFromTheStart(state, e.id)) continue;
        const std::string caption = shownCaption(e.caption);
        if (caption.empty() || caption == "-") continue;
        if (text.find(caption) == std::string::npos) missing.insert(caption + " (" + e.id + ")");
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " menu items named on no manual page:" << list;
}

}  // namespace
}  // namespace kavro
