// The relevé-to-relevé fidelity view and the optimal fidelity interval
// window, driven through their controls with the scripted platform. With
// KAVRO_SCREENSHOT_DIR set, the interval window on the example table is
// saved there as optimal-interval.png (the one in docs/screenshots is made so).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <regex>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/startup.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/stats/fidelity.h"
#include "core/stats/releve_fidelity.h"
#include "core/util/numtext.h"
#include "core/view/display_list.h"
#include "gui/example_table.h"
#include "gui/dialogs/fidelity/optimal_interval_window.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"
#include "gui/main_window.h"
#include "gui/window_helpers.h"

namespace kavro::gui {
namespace {

// The text must match in full, including the & that marks the shortcut key. Children at any depth
// are searched and the first match wins. The result is null when there is none, and most callers
// click it without a check, so a renamed caption would crash there.
QPushButton* button(QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Keeps the event loop turning while it waits, so that timers in the windows can fire; a plain
// sleep would hold them back.
void waitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Relevés 1..10 with factor values 1..10, relevé 11 with a header that is no number.
// Species 1 at factors 3, 4, 5; species 2 nowhere; species 3 at 9 and 10.
struct OptimalIntervalWindowTest : ::testing::Test {
    AppState state;
    ScriptedPlatform scripted;

    void SetUp() override {
        // Each entry starts with the species and then the relevé: {1, 3, 5} puts species 1 into
        // relevé 3.
        const Occurrence cells[] = {{1, 3, 5}, {1, 4, 5}, {1, 5, 5}, {3, 9, 5}, {3, 10, 5}};
        fillTable(state.table, 3, 11, cells);
        for (int r = 1; r <= 10; ++r) state.table.shortHeaderValues[r] = std::to_string(r);
        state.table.shortHeaderValues[11] = "abc";
        // A marker text: a refused run has to leave it in place, a completed run has to replace it
        // and keep it in the undo copy.
        for (int row = 1; row <= 3; ++row) state.table.speciesDataTexts[row] = "old";
        state.fidelityMeasureIndex = kPhi;
        state.settings[55] = "No";
        state.view.currentSpeciesRow = 1;
    }

    // Box 1 takes the smallest interval width: with 2 in it, the run tries widths from 2 upwards.
    // The texts go in unchecked, so a test can also enter something that is no number.
    void fill(OptimalIntervalWindow& w, const char* w0, const char* ds, const char* dw) {
        w.textBox(1)->setText(QString::fromLatin1(w0));
        w.textBox(2)->setText(QString::fromLatin1(ds));
        w.textBox(3)->setText(QString::fromLatin1(dw));
    }
};

TEST_F(OptimalIntervalWindowTest, LoadShowsTheFactorRangeAndTheCurrentSpecies) {
    // The window is never shown here, so the labels must already be filled by the constructor.
    OptimalIntervalWindow w(state, scripted.platform());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Relevé Interval with Optimal Fidelity Value"));
    EXPECT_EQ(w.label(2)->text(), QStringLiteral("Species 1"));
    // The non-numeric header counts as 0.
    EXPECT_EQ(w.label(4)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.label(5)->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.label(3)->text().startsWith(QStringLiteral("Factor range (short headers)...")));
    EXPECT_TRUE(w.label(3)->text().endsWith(QStringLiteral("-")));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(w.textBox(n)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.label(10)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.label(12)->text(), QStringLiteral("0"));
    ASSERT_NE(button(&w, QStringLiteral("C&alculate")), nullptr);
    ASSERT_NE(button(&w, QStringLiteral("&Cancel")), nullptr);
}

TEST_F(OptimalIntervalWindowTest, EmptyBoxIsRefusedAndNothingIsComputed) {
    // The first three rows put a zero into each box in turn; the last two try a negative number
    // and a text that is no number. The other boxes stay valid, so exactly one box is at fault in
    // each case.
    const char* cases[][3] = {{"0", "1", "1"}, {"2", "0", "1"}, {"2", "1", "0"}, {"2", "-1", "1"}, {"2", "1", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1] + " " + c[2]);
        // Messages pile up in the scripted platform, so they are cleared for each case; otherwise
        // the count of one below would fail from the second case on.
        scripted.messages.clear();
        OptimalIntervalWindow w(state, scripted.platform());
        w.show();
        fill(w, c[0], c[1], c[2]);
        button(&w, QStringLiteral("C&alculate"))->click();
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_NE(scripted.messages[0].text.find("is not accepted.\rType a number of more than 0."), std::string::npos)
            << scripted.messages[0].text;
        EXPECT_EQ(scripted.messages[0].title, "KAVRO");
        EXPECT_EQ(scripted.messages[0].buttons, MsgButtons::Ok);
        // Back on top after the message.
        EXPECT_TRUE(scripted.topmost["OptimalIntervalWindow"]);
        // The refusal has to come before any change: no text overwritten, no undo offered, the
        // current species not moved and no curve drawn.
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(state.table.speciesDataTexts[row], "old");
        EXPECT_FALSE(state.menus.undoEnabled);
        EXPECT_EQ(state.view.currentSpeciesRow, 1);
        EXPECT_EQ(w.label(10)->text(), QStringLiteral("0"));
        EXPECT_TRUE(w.plot()->lines().empty());
    }
}

TEST_F(OptimalIntervalWindowTest, RunWritesTheBestFidelityOfEverySpeciesAfterTheBackup) {
    OptimalIntervalWindow w(state, scripted.platform());
    w.show();
    fill(w, "2", "1", "1");
    button(&w, QStringLiteral("C&alculate"))->click();
    EXPECT_TRUE(scripted.messages.empty());

    // Species 1 fills relevés 3 to 5 and no others, so an interval holding just these is a perfect
    // match, written as 100.00. Species 2 occurs nowhere and gets 0.00 instead of an empty text or
    // an error.
    EXPECT_EQ(state.table.speciesDataTexts[1], "100.00");
    EXPECT_EQ(state.table.speciesDataTexts[2], "0.00");
    EXPECT_EQ(state.table.speciesDataTexts[3], "100.00");
    // The backup holds the texts from before the run.
    EXPECT_TRUE(state.menus.undoEnabled);
    // Guards the index below. Rows count from 1, so three species need a size of at least 4.
    ASSERT_GT(state.undo.undoSpeciesDataTexts.size(), 3u);
    EXPECT_EQ(state.undo.undoSpeciesDataTexts[1], "old");

    // The labels and the plot belong to the last species: 9 and 10 alone.
    EXPECT_EQ(state.view.currentSpeciesRow, 3);
    EXPECT_EQ(w.label(2)->text(), QStringLiteral("Species 3"));
    EXPECT_EQ(w.label(10)->text(), QStringLiteral("100.00"));
    // The span shown is 1, less than the smallest width tried, 2. The label therefore does not
    // print simply the start and the start plus the width.
    EXPECT_EQ(w.label(12)->text(), QStringLiteral("9.00 - 10.00"));

    // One polyline per width 2..12, from the left edge to the right edge of the picture.
    const auto& lines = w.plot()->lines();
    ASSERT_EQ(lines.size(), 11u);
    const QRect area = w.plot()->contentsRect();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const double width = 2.0 + static_cast<double>(i);
        // The pen, then one point per start from -w to 10.
        ASSERT_EQ(lines[i].size(), static_cast<qsizetype>(10 + width + 2));
        EXPECT_DOUBLE_EQ(lines[i].front().x(), 0);
        EXPECT_NEAR(lines[i].back().x(), area.width(), 1e-6);
        for (const QPointF& p : lines[i]) {
            // Qt's y grows downwards, so 0 is the top of the picture. The small tolerance absorbs
            // rounding at both edges.
            EXPECT_GE(p.y(), -1e-6);
            EXPECT_LE(p.y(), area.height() + 1e-6);
        }
    }
}

TEST_F(OptimalIntervalWindowTest, TimerFollowsTheCurrentSpeciesAndCancelHides) {
    OptimalIntervalWindow w(state, scripted.platform());
    w.show();
    state.view.currentSpeciesRow = 2;
    // Nothing but the window's own timer can pick up the new row here, so its period has to stay
    // clearly below this wait.
    waitMs(700);
    EXPECT_EQ(w.label(2)->text(), QStringLiteral("Species 2"));
    state.view.currentSpeciesRow = 0;
    // Called directly, without waiting for the timer. Row 0 stands for no current species and must
    // empty the label, not read a record.
    w.followCurrentSpecies();
    EXPECT_EQ(w.label(2)->text(), QString());

    // Set by hand, so that the false expected after Escape proves that hiding clears the flag; a
    // missing map entry would read as false too.
    scripted.topmost["OptimalIntervalWindow"] = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(scripted.topmost["OptimalIntervalWindow"]);
    w.show();
    button(&w, QStringLiteral("&Cancel"))->click();
    EXPECT_FALSE(w.isVisible());
}

// The main window offers the interval window in its Analysis menu.
struct MainWindowTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Declared last and so destroyed first, while the state and the platform it was built with
    // still exist.
    std::unique_ptr<MainWindow> form;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        scripted.nowSeconds = 1'700'000'000;
        form = std::make_unique<MainWindow>(state, scripted.platform());
        // Replaces the quit handler with one that does nothing, so a quit request has no effect on
        // the test program.
        form->onQuit = [] {};
        StartupInputs inputs;
        inputs.programFolder = dir.path().toStdString() + "/program";
        inputs.programFile = dir.path().toStdString() + "/no-such-program";
        inputs.currentFolder = dir.path().toStdString();
        form->startUp(inputs, false);
        // The answer has to be queued before the action is triggered, as the open command asks for
        // its file at once.
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 1);
        // Short headers are indexed by relevé id, not by column, hence the way through
        // releveNumbers. The values run 1 to 9, then 0, and repeat: column 10 gets "0", column 11
        // "1". From ten relevés on, the factor range is thus 0 to 9.
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            state.table.shortHeaderValues[static_cast<std::size_t>(state.table.releveNumbers[c].id)] = std::to_string(c % 10);
    }
};

TEST_F(MainWindowTest, AnalysisMenuShowsTheWindowBesideTheMainWindow) {
    QAction* item = form->action(QStringLiteral("form73"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Relevé &Interval with Optimal Fidelity Value"));
    EXPECT_TRUE(form->topMenu(MenuAnalysis)->actions().contains(item));
    // Disabled before the run and enabled after it, this action shows that the main window took
    // over the undo state.
    EXPECT_FALSE(form->action(QStringLiteral("display(0)"))->isEnabled());

    item->trigger();
    OptimalIntervalWindow* w = form->optimalIntervalWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->parentWidget(), form.get());
    EXPECT_EQ(w->label(4)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->label(5)->text(), QStringLiteral("9"));

    w->textBox(1)->setText(QStringLiteral("2"));
    w->textBox(2)->setText(QStringLiteral("1"));
    w->textBox(3)->setText(QStringLiteral("1"));
    button(w, QStringLiteral("C&alculate"))->click();
    // An optional minus sign, digits, a point and exactly two decimals. regex_match needs the
    // whole text to fit, so a leftover or empty text fails.
    const std::regex fidelity(R"(-?\d+\.\d\d)");
    for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row)
        EXPECT_TRUE(std::regex_match(state.table.speciesDataTexts[static_cast<std::size_t>(row)], fidelity)) << row;
    // The run went through the main window, which mirrors the backup.
    EXPECT_TRUE(form->action(QStringLiteral("display(0)"))->isEnabled());

    // Offered again while shown: the same window, boxes as typed.
    item->trigger();
    EXPECT_EQ(form->optimalIntervalWindow(), w);
    // The typed 2 still being there shows that a second trigger does not reload an open window.
    EXPECT_EQ(w->textBox(1)->text(), QStringLiteral("2"));
    // Offered after Cancel: loaded anew.
    button(w, QStringLiteral("&Cancel"))->click();
    item->trigger();
    // The window is fetched again and w is not used any more, so the test holds whether Cancel
    // keeps the object or a new one is made.
    ASSERT_NE(form->optimalIntervalWindow(), nullptr);
    EXPECT_TRUE(form->optimalIntervalWindow()->isVisible());
    EXPECT_EQ(form->optimalIntervalWindow()->textBox(1)->text(), QStringLiteral("0"));
}

// The example table as it opens (short headers 1..36), as the manual runs it:
// the last row, Veronica chamaedrys, is most faithful to relevés 9 to 16
// (phi 51.79, the value R gives for the best interval of that scan).
TEST_F(MainWindowTest, ExampleTableAsTheManualRunsIt) {
    // The expected species, value and interval belong to this one table, and its 36 relevés serve
    // to recognise it. With another example table the test is skipped, not failed.
    if (state.table.releveCount != 36) GTEST_SKIP() << "needs examples/meadows.zmb";
    // Overwrites the repeating digits from SetUp, so that each column has its own factor value:
    // column 16 now holds "16" instead of "6".
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
        state.table.shortHeaderValues[static_cast<std::size_t>(state.table.releveNumbers[c].id)] = std::to_string(c);
    form->showNormal();
    form->action(QStringLiteral("form73"))->trigger();
    OptimalIntervalWindow* w = form->optimalIntervalWindow();
    ASSERT_NE(w, nullptr);
    // Only the smallest width is 5; the expected interval from 9 to 16 is wider and is reached
    // because the run goes on to larger widths.
    w->textBox(1)->setText(QStringLiteral("5"));
    w->textBox(2)->setText(QStringLiteral("1"));
    w->textBox(3)->setText(QStringLiteral("1"));
    button(w, QStringLiteral("C&alculate"))->click();
    QApplication::processEvents();
    EXPECT_EQ(w->label(2)->text().trimmed(), QStringLiteral("Veronica chamaedrys"));
    EXPECT_EQ(w->label(10)->text(), QStringLiteral("51.79"));
    EXPECT_EQ(w->label(12)->text(), QStringLiteral("9.00 - 16.00"));
    const QByteArray folder = qgetenv("KAVRO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) w->grab().save(QString::fromLocal8Bit(folder) + "/optimal-interval.png", "PNG");
}

// Six species rows, the last formally deleted; relevé 1 holds species 1, 2, 3 and 6.
struct ReleveFidelityWindowTest : ::testing::Test {
    AppState state;
    ScriptedPlatform scripted;
    QWidget parent;

    void SetUp() override {
        // Here too the species comes first, then the relevé. Relevé 2 holds species 4 and 5, so
        // the two relevés share none.
        const Occurrence cells[] = {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {6, 1, 5}, {4, 2, 5}, {5, 2, 5}};
        fillTable(state.table, 6, 2, cells);
        // Row 6 stays in the table but lies beyond the shown rows. As relevé 1 contains it,
        // counting it by mistake would spoil the perfect group of rows 1 to 3.
        state.table.shownSpeciesCount = 5;
        state.fidelityMeasureIndex = kPhi;
        state.settings[55] = "No";
        // Rows 1-3 (relevé 1's species) rise above rows 4 and 5 from L on,
        // up to 10 L + 5, so every curve has its own step; row 5 has no
        // value for colour index 7.
        state.releveFidelityRowValues.assign(7, {});
        // For L = 3, rows 1 to 3 get 35 and rows 4 and 5 get 3, so rows 1 to 3 stand alone above K
        // from 3 to 34. For L = 7 they get 75, row 4 gets 7 and row 5 gets 0.
        for (int r = 1; r <= 5; ++r)
            for (int L = 1; L <= 7; ++L)
                state.releveFidelityRowValues[r][L] = r <= 3 ? 10.0 * L + 5 : (r == 5 && L == 7 ? 0 : L);
    }

    // The search also finds views that are hidden or still waiting to be deleted, so only the
    // visible ones count as open.
    std::vector<ReleveFidelityWindow*> openViews() {
        std::vector<ReleveFidelityWindow*> open;
        for (ReleveFidelityWindow* f : parent.findChildren<ReleveFidelityWindow*>())
            if (f->isVisible()) open.push_back(f);
        return open;
    }
};

TEST_F(ReleveFidelityWindowTest, DrawsSevenCurvesInTheReleveColours) {
    showReleveFidelityWindow(&parent, state, scripted.platform(), 1);
    const auto views = openViews();
    ASSERT_EQ(views.size(), 1u);
    const ReleveFidelityWindow* view = views[0];
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Rel-Rel fidelity"));
    EXPECT_FALSE(view->isModal());

    const ReleveFidelityResult expected = releveFidelityView(state, 1);
    // The label shows the first value, at K = 0, of the seventh curve, not a maximum over the
    // curves.
    EXPECT_EQ(view->labelText(), QString::fromStdString(generalNumber(expected.values[7][0])));

    const auto& marks = view->plot()->marks();
    ASSERT_EQ(marks.size(), 700u);
    const double tpp = twipsPerPixel();
    const double h = view->plot()->contentsRect().height();
    const auto colours = releveSelectorEntries();
    for (int L = 1; L <= 7; ++L) {
        SCOPED_TRACE(L);
        const std::int32_t c = colours[static_cast<std::size_t>(L)].colour;
        const QColor colour(redOf(c), greenOf(c), blueOf(c));
        for (int K = 0; K < 100; ++K) {
            // The curves lie one after another, 100 marks each: L = 3 with K = 20 is mark 220.
            // Reordering the drawing would break this index.
            const PlotMark& m = marks[static_cast<std::size_t>((L - 1) * 100 + K)];
            EXPECT_EQ(m.colour, colour);
            EXPECT_NEAR(m.radius, 30 / tpp, 1e-9);
            EXPECT_NEAR(m.centre.x(), 60 / tpp + 2.5 * K, 1e-9);
            // Measured up from the bottom edge at 2.5 pixels per unit, so a value of 100 sits 250
            // pixels above the base line.
            EXPECT_NEAR(m.centre.y(), h - 60 / tpp - 2.5 * expected.values[L][K], 1e-9);
        }
    }
    // Colour index 1: rows 1-3 alone exceed K = 1..14, a perfect group
    // (100); from K = 15 no row is left and the value is 0.
    EXPECT_NEAR(marks[12].centre.y(), h - 60 / tpp - 250, 1e-9);
    // Mark 60 is K = 60 of the first curve, far above the 15 its rows reach, so it lies on the
    // base line.
    EXPECT_NEAR(marks[60].centre.y(), h - 60 / tpp, 1e-9);
}

TEST_F(ReleveFidelityWindowTest, OpenViewIsOnlyRaisedAndClosedViewIsMadeAnew) {
    showReleveFidelityWindow(&parent, state, scripted.platform(), 1);
    ASSERT_EQ(openViews().size(), 1u);
    ReleveFidelityWindow* first = openViews()[0];
    const QString label = first->labelText();

    // A second pick while open computes nothing again.
    showReleveFidelityWindow(&parent, state, scripted.platform(), 2);
    // Relevé 2 was asked for, yet the open view keeps both its identity and its label for relevé
    // 1. To see another relevé, the user has to close the view first.
    ASSERT_EQ(openViews().size(), 1u);
    EXPECT_EQ(openViews()[0], first);
    EXPECT_EQ(first->labelText(), label);

    button(first, QStringLiteral("&Close"))->click();
    // A deleteLater call only posts an event, and this delivers it at once; otherwise the closed
    // view could still be among the children. From here on, first must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.findChildren<ReleveFidelityWindow*>().isEmpty());
    showReleveFidelityWindow(&parent, state, scripted.platform(), 2);
    ASSERT_EQ(openViews().size(), 1u);
    EXPECT_EQ(openViews()[0]->labelText(), QString::fromStdString(releveFidelityView(state, 2).labelText));
}

TEST_F(ReleveFidelityWindowTest, TableOfOneReleveOpensNoView) {
    state.table.releveCount = 1;
    showReleveFidelityWindow(&parent, state, scripted.platform(), 1);
    // Searches all children, not just the visible ones, so that a view created but left hidden
    // would fail the test too.
    EXPECT_TRUE(parent.findChildren<ReleveFidelityWindow*>().isEmpty());
}

}  // namespace
}  // namespace kavro::gui
