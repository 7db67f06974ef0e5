/*
 * Checks the menu command table as data, then the snapshot that lets a failed command be retried.
 * The table tests walk or look up entries and call their enabled and checked functions on an
 * AppState. The retry tests take a RetrySnapshot before the command runs and hand its plan to
 * ErrorGuard, which shows the error and, if a retry is offered and chosen, restores the state and
 * runs the command again. ScriptedPlatform supplies the answers and records what was shown.
 */
#include "core/app/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "core/app/app_state.h"
#include "core/app/state_snapshot.h"
#include "core/app/table/table_commands.h"
#include "core/platform/error_guard.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// The GUI builds the menu bar from this table: every id once, every item
// in a menu listed before it, every item with a command or kept disabled.
TEST(CommandTable, EveryEntryHasAPlaceAndACommand) {
    std::set<std::string> ids;
    std::set<std::string> menus;
    int topMenus = 0;
    for (const MenuEntry& e : commandTable()) {
        // Separators are checked for their parent alone and skip the id and caption checks.
        if (e.kind == EntryKind::Separator) {
            EXPECT_TRUE(menus.contains(e.parent)) << "separator in " << e.parent;
            continue;
        }
        EXPECT_TRUE(ids.insert(e.id).second) << "twice: " << e.id;
        EXPECT_FALSE(e.caption.empty()) << e.id;
        if (e.parent.empty()) {
            EXPECT_EQ(e.kind, EntryKind::Menu) << e.id;
            // Top menus are numbered in table order from 0, so the third one must be "menu(2)".
            EXPECT_EQ(e.id, "menu(" + std::to_string(topMenus) + ")");
            ++topMenus;
        } else {
            EXPECT_TRUE(menus.contains(e.parent)) << e.id << " in " << e.parent;
        }
        if (e.kind == EntryKind::Menu) menus.insert(e.id);
        if (e.kind == EntryKind::Item && !e.command) {
            // An item may lack a command if its enabled function says no for a fresh state.
            AppState state;
            EXPECT_TRUE(e.enabled && !e.enabled(state)) << "no command: " << e.id;
        }
    }
    EXPECT_EQ(topMenus, kTopMenuCount);
}

TEST(CommandTable, ItemsCarryTheirCaptionsAndShortcuts) {
    const struct {
        const char* id;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"file(0)", "&Open", "Ctrl+O"},      {"file(3)", "&Save", "Ctrl+S"},
        {"file(30)", "En&d", "Ctrl+K"},      {"display(0)", "&Undo", "Ctrl+Z"},
        {"addcove", "&Add/Remove Species Cover", "Shift+Ins"},
        {"display(16)", "Find &Relev\xE9", ""},
    };
    for (const auto& item : items) {
        const MenuEntry* e = findMenuEntry(item.id);
        ASSERT_NE(e, nullptr) << item.id;
        EXPECT_EQ(e->caption, item.caption);
        EXPECT_EQ(e->shortcut, item.shortcut);
    }
    EXPECT_EQ(findMenuEntry("no such item"), nullptr);
}

// The functions read the state at each call, so changing a flag changes the answer without a new
// lookup.
TEST(CommandTable, CheckedAndEnabledStatesComeFromTheState) {
    AppState state;
    const MenuEntry* undo = findMenuEntry("display(0)");
    ASSERT_NE(undo->enabled, nullptr);
    EXPECT_FALSE(undo->enabled(state));
    state.menus.undoEnabled = true;
    EXPECT_TRUE(undo->enabled(state));
    const MenuEntry* cover = findMenuEntry("addcove");
    ASSERT_NE(cover->checked, nullptr);
    state.menus.addCoverChecked = true;
    EXPECT_TRUE(cover->checked(state));
}

// Retry of the error dialog.

TEST(RetrySnapshot, RetryStartsFromTheStateTheCommandStartedFrom) {
    AppState state;
    ScriptedPlatform platform;
    // The returned optional holds a value on failure, so an empty one means the table was made.
    ASSERT_FALSE(makeEmptyTable(state, 3, 4).has_value());
    platform.errorAnswers = {ErrorChoice::Retry};
    ErrorGuard guard;
    // Has to be taken before the run, because it keeps the state the retry returns to.
    const RetrySnapshot snapshot(state, RetryPolicy::RestoreState);
    int runs = 0;
    const bool ok = guard.run(
        platform,
        [&] {
            ++runs;
            // Appends one name suffix per run; a retry over the changed state would add two.
            state.table.speciesRecords[1].name += "*";
            // Fails after the name was changed. The restore drops that first suffix, and the
            // second run adds the one expected below.
            if (runs == 1) fail("half done");
        },
        snapshot.plan());
    EXPECT_TRUE(ok);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Species 001*");
    ASSERT_EQ(platform.errorsShown.size(), 1u);
    EXPECT_TRUE(platform.errorsShown[0].retryOffered);
}

TEST(RetrySnapshot, NotOfferedWhenTheStateIsTooLargeToCopy) {
    AppState state;
    ScriptedPlatform platform;
    // Limits of a million relevés: a copy per command would cost too much.
    state.table.maxReleves = kLargestMaxReleves;
    ASSERT_GT(stateCopyBytes(state), kCheapStateCopyBytes);
    platform.errorAnswers = {ErrorChoice::Retry};
    ErrorGuard guard;
    const RetrySnapshot snapshot(state, RetryPolicy::RestoreState);
    int runs = 0;
    // Retry is scripted as the answer, but it is not offered, so the command runs once and the
    // guard reports failure.
    EXPECT_FALSE(guard.run(platform, [&] { ++runs, fail("broken"); }, snapshot.plan()));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(platform.errorsShown.size(), 1u);
    EXPECT_FALSE(platform.errorsShown[0].retryOffered);
}

// Rerun offers a retry with nothing to restore, None offers no retry, and RestoreState offers one
// here because a default state is small enough to copy.
TEST(RetrySnapshot, PoliciesWithoutACopy) {
    AppState state;
    EXPECT_TRUE(RetrySnapshot(state, RetryPolicy::Rerun).plan().offered);
    EXPECT_FALSE(static_cast<bool>(RetrySnapshot(state, RetryPolicy::Rerun).plan().restore));
    EXPECT_FALSE(RetrySnapshot(state, RetryPolicy::None).plan().offered);
    EXPECT_TRUE(RetrySnapshot(state, RetryPolicy::RestoreState).plan().offered);
}

}  // namespace
}  // namespace kavro
