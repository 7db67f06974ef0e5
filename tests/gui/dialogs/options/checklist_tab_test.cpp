#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "gui/dialogs/options/checklist_tab.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// A width typed into a box is stored while the box takes it; leaving a box
// that holds any other width refuses it by name and shows the stored one again.
TEST(CheckListTabWidths, LeavingABoxWithAWidthItDoesNotTakeRefusesIt) {
    const struct {
        int box;
        Setting line;
        const char* name;
        const char* tooWide;
    } boxes[] = {{0, Setting::numberLength, "ID Number", "21"},
                 {1, Setting::shortcutLength, "Abbreviation", "9"},
                 {2, Setting::nameLength, "Species Name", "201"}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        AppState state;
        ScriptedPlatform scripted;
        setSettingText(state, b.line, "4");
        CheckListTab tab(state, scripted.platform());
        tab.show();
        QLineEdit* box = tab.widthBox(b.box);
        ASSERT_EQ(box->text(), QStringLiteral("4"));
        // The box's keys let digits only through, so a blank, 0 and too wide a width are what can be typed.
        for (const char* typed : {"", "0", b.tooWide}) {
            scripted.messages.clear();
            box->setText(QString::fromLatin1(typed));
            emit box->textEdited(box->text());
            EXPECT_EQ(settingText(state, b.line), "4") << typed;
            leave(box);
            ASSERT_EQ(scripted.messages.size(), 1u) << typed;
            EXPECT_EQ(scripted.messages[0].text.rfind(std::string(b.name) + ": ", 0), 0u) << scripted.messages[0].text;
            EXPECT_EQ(box->text(), QStringLiteral("4")) << typed;
        }
        scripted.messages.clear();
        box->setText(QStringLiteral("3"));
        emit box->textEdited(box->text());
        leave(box);
        EXPECT_TRUE(scripted.messages.empty());
        EXPECT_EQ(settingText(state, b.line), "3");
    }
}

}  // namespace
}  // namespace kavro::gui
