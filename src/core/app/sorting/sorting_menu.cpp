/*
 * Appends the Sorting menu to the command table, folder by folder: an entry names its parent by
 * id, and a folder is pushed before the entries that hang under it. A command is a closure over
 * the state and the platform that answers with a GuiRequest. Dialog entries only put a dialog's
 * name into that request, while most of the others call straight into the sorting commands and
 * hand back an empty one. The number in an entry's id is often also the argument of its command,
 * so ids, captions and the functions called have to change together.
 */
#include "core/app/sorting/sorting_menu.h"

#include <string>
#include <utility>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/classification/mulva_commands.h"
#include "core/app/classification/twinspan_commands.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/synoptic/column_analysis_commands.h"

namespace kavro {

namespace {

GuiRequest none() { return {}; }

// The closure keeps the bare pointer, not a copy of the text, so the name must live as long as the
// command table. The callers pass string literals, which do.
Command dialog(const char* name) {
    return [name](AppState&, Platform&) {
        GuiRequest r;
        r.dialog = name;
        return r;
    };
}

// Adapts a function that needs only the state to the Command signature. It takes a plain function
// pointer, so a lambda fits only when it captures nothing; commands that carry an index or a move
// write out their own closure instead.
Command plain(void (*f)(AppState&)) {
    return [f](AppState& s, Platform&) {
        f(s);
        return none();
    };
}

// Used as the enabling query of entries that work on single relevés: they can be chosen only while
// synopticTableType is 0.
bool releveView(const AppState& s) { return s.view.synopticTableType == 0; }

}  // namespace

void appendSortingMenu(std::vector<MenuEntry>& t) {
    const std::string sorting = "menu(" + std::to_string(MenuSorting) + ")";
    // The shortcut comes last here, unlike in menuItem, so that the many entries without one can
    // leave it out. An entry given no query passes nullptr to enabledBy.
    const auto item = [](std::string id, std::string parent, std::string caption, Command command,
                         StateQuery enabled = nullptr, std::string shortcut = {}) {
        return enabledBy(
            menuItem(std::move(id), std::move(parent), std::move(caption), std::move(shortcut), std::move(command)),
            enabled);
    };
    const auto menu = [](std::string id, std::string parent, std::string caption) {
        return menuFolder(std::move(id), std::move(parent), std::move(caption));
    };
    const auto separator = [](std::string parent) { return menuSeparator(std::move(parent)); };

    t.push_back(menu("blokdruh", sorting, "Move &Species"));
    t.push_back(item("naho(0)", "blokdruh", "&Upwards", plain([](AppState& s) { moveSpecies(s, true); })));
    t.push_back(item("naho(1)", "blokdruh", "&Downwards", plain([](AppState& s) { moveSpecies(s, false); })));
    t.push_back(menu("bloksnim", sorting, "Move &Relev\xE9s"));
    // The position in this array becomes the number in the id: Left is vlev(0) and RightInGroups
    // is vlev(3). Reordering the rows would give the ids to other moves.
    const std::pair<const char*, ReleveMove> moves[] = {{"&Left", ReleveMove::Left},
                                                        {"&Right", ReleveMove::Right},
                                                        {"Le&ft in Each Group", ReleveMove::LeftInGroups},
                                                        {"R&ight in Each Group", ReleveMove::RightInGroups}};
    for (int k = 0; k < 4; ++k) {
        // Copied out of the array because the closure runs long after this function has returned,
        // when neither moves nor k exists any more.
        const ReleveMove move = moves[k].second;
        t.push_back(item("vlev(" + std::to_string(k) + ")", "bloksnim", moves[k].first,
                         [move](AppState& s, Platform&) {
                             moveReleves(s, move);
                             return none();
                         },
                         releveView));
    }
    // Continues the vlev numbering but stays out of the loop: it switches a mode instead of
    // carrying a ReleveMove, and it has a shortcut.
    t.push_back(item("vlev(4)", "bloksnim", "Move Selected Relev\xE9 to the End of Table ", plain(toggleMoveToEnd),
                     releveView, "Ctrl+W"));
    t.push_back(separator(sorting));
    t.push_back(item("triddruh", sorting, "Sort &Species", dialog("SpeciesSortingDialog"), releveView, "Ctrl+D"));
    t.push_back(item("tridsnim", sorting, "Sort &Relev\xE9s", dialog("ReleveSortingDialog"), releveView, "Ctrl+U"));
    t.push_back(separator(sorting));
    t.push_back(menu("sortrela", sorting, "Sort S&hort Headers "));
    const std::pair<const char*, const char*> headerSorts[] = {{"sortturb", "Sort &Numerically"},
                                                               {"sortalfa", "Sort &Alphabetically"}};
    for (int k = 0; k < 2; ++k) {
        const std::string submenu = "SSalfa(" + std::to_string(k) + ")";
        const std::string id = headerSorts[k].first;
        // Tied to the order of headerSorts: row 0 is the numerical sort, row 1 the alphabetical
        // one.
        const bool numerically = k == 0;
        t.push_back(menu(submenu, "sortrela", headerSorts[k].second));
        // The index goes into the id and on to sortShortHeaders as its menuIndex, where 0 means
        // the colour selector's relevés and 9 all of them. The numerical submenu thus gets
        // sortturb(0), a separator and sortturb(9).
        for (const int index : {0, 9}) {
            if (index == 9) t.push_back(separator(submenu));
            t.push_back(item(id + "(" + std::to_string(index) + ")", submenu,
                             index == 0 ? "for &White Relev\xE9s" : "for &All Relev\xE9s",
                             [numerically, index](AppState& s, Platform& p) {
                                 sortShortHeaders(s, numerically, index, p);
                                 return none();
                             },
                             releveView));
        }
    }
    t.push_back(item("sorthead", sorting, "Sort Relev\xE9s by &Header Data", dialog("HeaderFieldSortDialog"), releveView));
    // Existing classification results applied to the table. MULVA's prinda
    // has no reader yet.
    t.push_back(menu("sortrel2", sorting, "So&rt Relev\xE9s by Clusters"));
    // These four already have the signature of a Command, so they go in without a wrapper and
    // their own GuiRequest reaches the caller.
    t.push_back(item("clussort(0)", "sortrel2", "&TWINSPAN", sortByTwinspanOutput, releveView));
    t.push_back(item("clussort(1)", "sortrel2", "&PC-ORD", reopenClusterResult, releveView));
    t.push_back(item("clussort(2)", "sortrel2", "&MULVA", sortByMulvaResult, releveView));
    t.push_back(item("clussort(3)", "sortrel2", "&SYN-TAX 2000", sortBySyntaxResults, releveView));
    t.push_back(separator(sorting));

    // Index 0 names the species colour; its caption comes from the menu's opening.
    t.push_back(menu("setrdruhabec", sorting, "Sort Species &Alphabetically"));
    // Same pattern of 0 and 9 as for the short headers, but without the releveView query, since
    // sorting by name does not depend on the relevé view.
    for (const int index : {0, 9}) {
        if (index == 9) t.push_back(separator("setrdruhabec"));
        t.push_back(item("sortalfadruh(" + std::to_string(index) + ")", "setrdruhabec", index == 0 ? "&Black" : "&All",
                         [index](AppState& s, Platform&) {
                             sortSpeciesAlphabetically(s, index);
                             return none();
                         }));
    }
    t.push_back(item("triddruhpodlpate", sorting, "Sort Species by &Species Data (Layer, EIV etc.)", dialog("SpeciesDataSortDialog")));
    t.push_back(item("synosort", sorting, "Sort Spec&ies in Synoptic Table", openSynopticSpeciesSort));
    // Builds a submenu for a sort that takes a menuIndex. The helper itself may capture by
    // reference because it is used only inside this function; the command it stores copies index
    // and sort, as it outlives the call.
    const auto numberSort = [&](const char* submenu, const char* caption, const char* id, int allIndex,
                                void (*sort)(AppState&, int, Platform&)) {
        t.push_back(menu(submenu, sorting, caption));
        for (const int index : {0, allIndex}) {
            if (index != 0) t.push_back(separator(submenu));
            t.push_back(item(std::string(id) + "(" + std::to_string(index) + ")", submenu, index == 0 ? "&Black" : "&All",
                             [index, sort](AppState& s, Platform& p) {
                                 sort(s, index, p);
                                 return none();
                             },
                             releveView));
        }
    };
    // The two submenus use different numbers for all rows, 9 here and 8 for richness. Both work
    // because these sorts take 8 or more as all shown rows and anything below as the selector's
    // colour.
    numberSort("ssmc", "Sort Species by Median &Cover", "sortmediancover", 9, sortSpeciesByMedianCover);
    numberSort("ssavr", "Sort Species by Average Vegetation &Richness", "sortrichness", 8, sortSpeciesByRichness);
    t.push_back(separator(sorting));
    t.push_back(item("sortdepe", sorting, "&Dependence Sorting", dialog("DependenceSortingDialog"), releveView));
}

}  // namespace kavro
