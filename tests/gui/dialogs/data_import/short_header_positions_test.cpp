#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/app/app_state.h"
#include "gui/dialogs/data_import/short_header_import_dialog.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// A position box that does not take its text goes back to its end of the
// range, 1 for a first and 6 for a last position, and the user is told
// which box and what it takes; "2abc" is no position 2.
TEST(ShortHeaderPositionBoxes, ABoxGoesBackToItsEndAndTellsWhy) {
    AppState state;
    ScriptedPlatform scripted;
    ShortHeaderImportDialog dialog(state, scripted.platform(), [](const std::function<void()>& f) { f(); return true; },
                                   nullptr);
    dialog.position(1)->setText(QStringLiteral("2"));
    dialog.position(2)->setText(QStringLiteral("5"));
    ASSERT_TRUE(scripted.messages.empty());
    const struct {
        int box;
        const char* typed;
        const char* reset;
        const char* message;
    } cases[] = {
        {1, "abc", "1", "Source positions: First pos.: \"abc\" is not accepted.\rType a whole number from 1 to 5."},
        {1, "nan", "1", "Source positions: First pos.: \"nan\" is not accepted.\rType a whole number from 1 to 5."},
        {3, "-1", "1", "Destination positions: First pos.: \"-1\" is not accepted.\rType a whole number from 1 to 6."},
        {2, "7", "6", "Source positions: Last pos.: \"7\" is not accepted.\rType a whole number from 1 to 6."},
        {4, "2abc", "6", "Destination positions: Last pos.: \"2abc\" is not accepted.\rType a whole number from 1 to 6."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        scripted.messages.clear();
        dialog.position(c.box)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.position(c.box)->text(), QString::fromLatin1(c.reset));
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_EQ(scripted.messages[0].text, c.message);
    }
    // A last position before the first is refused with the first as its lowest.
    dialog.position(1)->setText(QStringLiteral("4"));
    scripted.messages.clear();
    dialog.position(2)->setText(QStringLiteral("3"));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text,
              "Source positions: Last pos.: \"3\" is not accepted.\rType a whole number from 4 to 6.");
    EXPECT_EQ(dialog.position(2)->text(), QStringLiteral("6"));
}

}  // namespace
}  // namespace kavro::gui
