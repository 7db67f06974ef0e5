// The expert system window on the example table, as a new user tries it:
// the parts written, completed with two units, loaded; a clicked relevé
// and the red relevés classified, the codes in the header rows. With
// KAVRO_SCREENSHOT_DIR set, a picture of the window is saved there.

#include "gui/dialogs/groups/expert_system_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <fstream>

#include "core/app/app_state.h"
#include "core/util/files.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// The picture names the expert file in a user's folder, not in the test's temporary one.
void saveTo(QWidget* widget, const std::string& work) {
    const QByteArray folder = qgetenv("KAVRO_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QString temporary = QString::fromStdString(work);
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->text().contains(temporary))
            label->setText(label->text().replace(temporary, QStringLiteral("/home/user/tables")));
    widget->grab().save(QString::fromLocal8Bit(folder) + "/expert_system.png", "PNG");
}

class ExpertSystemWindow : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        form->showNormal();
        form->resize(1240, 830);
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        Table& t = state.table;
        ASSERT_GT(t.releveCount, 3);
        // Two units: a separator in the middle, their codes in the short headers.
        half = t.releveCount / 2;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveSeparatorLevels[static_cast<std::size_t>(c)] = 0;
        t.releveSeparatorLevels[static_cast<std::size_t>(half)] = 1;
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            t.shortHeaderValues[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)] =
                c <= half ? "UNA01" : "UNB02";
        form->action(QStringLiteral("relegrou"))->trigger();
        QApplication::processEvents();
        dialog = form->findChild<ExpertSystemDialog*>(QStringLiteral("ExpertSystemDialog"));
        ASSERT_NE(dialog, nullptr);
    }

    std::string file(const char* name) const { return work + "/" + name; }
    std::vector<std::string> linesOf(const char* name) const { return splitTextLines(readWholeFile(file(name)).value_or("")); }

    std::int32_t half = 0;
    ExpertSystemDialog* dialog = nullptr;
};

TEST_F(ExpertSystemWindow, WrittenCompletedLoadedAndClassifying) {
    EXPECT_FALSE(dialog->button(QStringLiteral("&Create Expert File (Part 4)"))->isEnabled());
    dialog->passwordBox()->setText(QStringLiteral("qtw71"));
    ASSERT_TRUE(dialog->button(QStringLiteral("&Create Expert File (Part 4)"))->isEnabled());
    scripted.fileAnswers.push_back(file("part12.esy"));
    dialog->button(QStringLiteral("&Create Expert File (Part 1 and 2)"))->click();
    scripted.fileAnswers.push_back(file("part4.esy"));
    dialog->button(QStringLiteral("&Create Expert File (Part 4)"))->click();
    const std::vector<std::string> part4 = linesOf("part4.esy");
    ASSERT_GT(part4.size(), 10u);
    EXPECT_EQ(part4[2], "No. of groups  2");

    // The user's formulas: the first species of the table for the first unit, the second for the other.
    const std::string first = state.table.speciesRecords[1].name;
    const std::string second = state.table.speciesRecords[2].name;
    std::vector<std::string> completed;
    for (const std::string& l : linesOf("part12.esy")) {
        if (l == "SECTION 3: End")
            for (const std::string& f : {std::string("1          UNA01 First unit"), "<" + first + ">",
                                         std::string("2          UNB02 Second unit"), "<" + second + ">"})
                completed.push_back(f);
        completed.push_back(l);
    }
    completed.push_back("SECTION 4: Frequency table");
    completed.insert(completed.end(), part4.begin(), part4.end());
    completed.push_back("SECTION 4: End");
    std::ofstream(file("expert.txt"), std::ios::binary) << joinCrLf(completed);
    scripted.fileAnswers.push_back(file("expert.txt"));
    dialog->button(QStringLiteral("&Load ES File"))->click();
    ASSERT_TRUE(dialog->button(QStringLiteral("Classify &Relev\u00e9"))->isEnabled());
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();

    // A relevé clicked in the main window is classified at the next refresh.
    dialog->automaticBox()->setChecked(true);
    state.gesture.currentReleveId = state.table.releveNumbers[1].id;
    form->refreshWindow();
    QApplication::processEvents();
    EXPECT_EQ(dialog->releveLabel()->text(), QString::number(state.gesture.currentReleveId));
    bool similarity = false;
    for (int i = 0; i < dialog->resultList()->count(); ++i)
        similarity |= dialog->resultList()->item(i)->text() == QStringLiteral("SIMILARITY INDICES:");
    EXPECT_TRUE(similarity);
    saveTo(dialog, work);

    // Every relevé red, then Classify Table: codes in the short headers and the header rows.
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) state.table.releveColours[static_cast<std::size_t>(c)] = {0, 1};
    form->releveColourSelector()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(dialog->classifyTableButton()->text(), QStringLiteral("C&lassify RED relev\u00e9s"));
    dialog->classifyTableButton()->click();
    std::int32_t coded = 0;
    for (std::int32_t id = 1; id <= state.table.releveCount; ++id) {
        const std::string& v = state.table.shortHeaderValues[static_cast<std::size_t>(id)];
        coded += v.rfind("UNA01", 0) == 0 || v.rfind("UNB02", 0) == 0;
    }
    EXPECT_GT(coded, 0);
    EXPECT_TRUE(state.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro::gui
