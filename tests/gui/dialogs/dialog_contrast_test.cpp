// Every text and mark of the program's windows stands out from what lies
// behind it as a desktop theme's do (WCAG AA, 4.5:1): the captions, options,
// check boxes, group titles and buttons against their background, and the
// mark of a chosen option or ticked box against the inside of its circle or
// box. The walk reads the colours Qt paints with (the polished palettes,
// style sheets applied), so a dark dialog that leaves any of them to the
// desktop's light theme shows up here.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/dialogs/classification/delmora_results_dialog.h"
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"
#include "gui/dialogs/indicators/response_curves_dialog.h"
#include "gui/dialogs/indicators/response_graph_window.h"
#include "gui/dialogs/data_import/header_data_import_dialog.h"
#include "gui/dialogs/data_import/short_header_import_dialog.h"
#include "gui/dialogs/data_import/species_data_import_dialog.h"
#include "gui/dialogs/export/cornell_export_dialog.h"
#include "gui/dialogs/export/header_export_dialog.h"
#include "gui/dialogs/head/group_averages_window.h"
#include "gui/dialogs/head/header_analysis_dialog.h"
#include "gui/dialogs/head/stratified_resampling_dialog.h"
#include "gui/dialogs/fidelity/fidelity_measure_test_dialog.h"
#include "gui/dialogs/groups/cocktail_groups_dialog.h"
#include "gui/dialogs/groups/ini_groups_dialog.h"
#include "gui/dialogs/groups/expert_system_dialog.h"
#include "gui/dialogs/groups/releve_selection_dialog.h"
#include "gui/dialogs/fidelity/optimal_interval_window.h"
#include "gui/dialogs/help/program_info_dialog.h"
#include "gui/dialogs/import/csv_import_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/dialogs/import/spreadsheet_import_dialog.h"
#include "gui/dialogs/import/turboveg_xml_import_dialog.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/dialogs/options/user_scale_dialog.h"
#include "gui/dialogs/similarity/beta_diversity_dialog.h"
#include "gui/dialogs/similarity/matching_sort_dialog.h"
#include "gui/dialogs/sorting/dependence_sorting_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/dialogs/sorting/releve_sorting_dialog.h"
#include "gui/dialogs/sorting/species_data_sort_dialog.h"
#include "gui/dialogs/classification/mulva_cluster_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/classification/twinspan_run_dialog.h"
#include "gui/dialogs/sorting/species_sorting_dialog.h"
#include "gui/dialogs/releves/divide_releves_dialog.h"
#include "gui/dialogs/selection/header_colour_dialog.h"
#include "gui/dialogs/selection/random_selection_dialog.h"
#include "gui/dialogs/species/layer_colour_dialog.h"
#include "gui/dialogs/species/species_parameters_dialog.h"
#include "gui/dialogs/synoptic/column_analysis_windows.h"
#include "gui/dialogs/synoptic/constancy_column_dialog.h"
#include "gui/main_window_fixture.h"
#include "support/contrast.h"

namespace kavro::gui {
namespace {

using test::contrastRatio;
using test::kReadableContrast;

// Turns what Qt would paint into pairs of text colour and background colours, and reports the
// pairs whose contrast is too low. The helpers find the brush behind a widget and reduce it to its
// darkest and lightest colour; poorContrast goes through a window's widgets with them and writes
// one line of text for a pair that falls short. The dialog tests hand walk a list of factories,
// and walk makes, shows, measures and destroys one window at a time on the shared state and main
// window. The example table has to be open first, which SetUp sees to. The options dialog and the
// status line already belong to the main window, so their tests look them up instead.
double luminance(const QColor& c) { return test::relativeLuminance(c.red(), c.green(), c.blue()); }

// The darkest and the lightest colour a brush paints with (one colour for a
// plain brush; a picture or a gradient may run from dark to light).
std::vector<QColor> coloursOf(const QBrush& brush) {
    std::vector<QColor> colours;
    // The kinds of brush are tried in order: a picture first, then a gradient, and the plain
    // colour when it is neither.
    QImage picture = brush.textureImage();
    if (picture.isNull() && !brush.texture().isNull()) picture = brush.texture().toImage();
    if (!picture.isNull()) {
        // Reads about eight rows spread over the height, each in full width, to keep large
        // pictures quick. A picture 100 high is read at rows 0, 12, 24 and so on to 96; one less
        // than 16 high is read row by row, as the step must not be 0.
        for (int y = 0; y < picture.height(); y += std::max(1, picture.height() / 8))
            for (int x = 0; x < picture.width(); ++x) colours.push_back(picture.pixelColor(x, y));
    } else if (const QGradient* gradient = brush.gradient()) {
        // Qt answers with a black and a white stop for a gradient that was given none, so this
        // adds at least two colours.
        for (const auto& stop : gradient->stops()) colours.push_back(stop.second);
    } else {
        colours.push_back(brush.color());
    }
    const auto byLuminance = [](const QColor& a, const QColor& b) { return luminance(a) < luminance(b); };
    // The iterators are dereferenced below, so the list must not be empty. Each branch above adds
    // at least one colour: a picture that is not null has a row 0 with pixels in it.
    const auto [darkest, lightest] = std::minmax_element(colours.begin(), colours.end(), byLuminance);
    // A single colour comes back twice, so callers can count on two entries.
    return {*darkest, *lightest};
}

// The background behind a widget's text: its own when it paints one,
// otherwise that of the nearest window or widget under it that does.
std::vector<QColor> backgroundBehind(const QWidget* widget) {
    // Goes from the widget up through its parents and stops at the first one that paints something
    // behind the text.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A caption laid on a picture (a title banner).
        if (const auto* picture = qobject_cast<const QLabel*>(w); picture && w != widget && !picture->pixmap().isNull())
            return coloursOf(QBrush(picture->pixmap()));
        // The widget itself counts only if it fills its background or a style sheet paints it; a
        // parent counts also when it is a window, since a window is filled in any case. A plain
        // label in a plain frame thus passes over the frame and gets the brush of the dialog.
        if (w == widget ? w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground)
                        : w->autoFillBackground() || w->isWindow() || w->testAttribute(Qt::WA_StyledBackground))
            return coloursOf(w->palette().brush(w->backgroundRole()));
    }
    // Reached only when the widget asked about is itself a window without either flag, because a
    // chain of parents ends in a window, which the test above accepts.
    return {QApplication::palette().color(QPalette::Window)};
}

double worstContrast(const QColor& text, const std::vector<QColor>& background) {
    double worst = 21.0;
    for (const QColor& b : background) worst = std::min(worst, contrastRatio(luminance(text), luminance(b)));
    return worst;
}

// Names a widget for a failure line by its class, its caption and the part measured. The three
// casts exclude each other, and a widget of another kind keeps an empty caption. Line breaks are
// folded and the caption is cut to 40 characters to keep the report on one line.
QString describe(const QWidget* widget, const QString& part) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
    return QStringLiteral("%1 \"%2\" %3").arg(QString::fromLatin1(widget->metaObject()->className()),
                                              text.simplified().left(40), part);
}

// Every text and mark of the window below the readable contrast, with its ratio.
std::vector<std::string> poorContrast(QWidget* window) {
    std::vector<std::string> found;
    // Measures one pair and keeps a line only for a shortfall. The line names the first background
    // colour, the darkest, while the ratio is the worst of both, so on a picture or gradient the
    // ratio may belong to the lighter end.
    const auto check = [&](const QWidget* w, const QString& part, const QColor& colour,
                           const std::vector<QColor>& background) {
        const double ratio = worstContrast(colour, background);
        if (ratio < kReadableContrast)
            found.push_back(QStringLiteral("%1 in %2: %3:1 (%4 on %5)")
                                .arg(describe(w, part), window->objectName())
                                .arg(ratio, 0, 'f', 2)
                                .arg(colour.name(), background.front().name())
                                .toStdString());
    };
    // Palettes and style sheets are settled only when a widget is polished; read earlier, the
    // colours could be those of the plain theme. The window goes first, as its children inherit
    // from it.
    window->ensurePolished();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren lists the descendants only, so the window is added by hand.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Widgets on a page that has not been shown yet, such as a hidden tab, are not polished by
        // showing the window.
        w->ensurePolished();
        // Disabled controls are exempt from the contrast rule.
        if (!w->isEnabled()) continue;
        const QPalette& p = w->palette();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Labels that carry a picture or only keep a space have no text to read.
            if (label->text().trimmed().isEmpty()) continue;
            // The foreground role is asked of the label because a label may be set to draw in
            // another role than the usual one.
            check(w, QStringLiteral("text"), p.color(label->foregroundRole()), backgroundBehind(w));
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            // Both classes derive from QAbstractButton and the branch has already tested for them,
            // so the cast needs no check of its own.
            const auto* button = static_cast<QAbstractButton*>(w);
            // Without a caption only this check is left out; the mark is still measured.
            if (!button->text().trimmed().isEmpty())
                check(w, QStringLiteral("caption"), p.color(w->foregroundRole()), backgroundBehind(w));
            // The dot of a chosen option and the tick of a box are drawn in the
            // text colour inside a circle or box of the base colour.
            check(w, QStringLiteral("mark"), p.color(QPalette::Text), coloursOf(p.brush(QPalette::Base)));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // A flat button does not paint the button colour at rest, so the pair measured below
            // would not be what is on the screen.
            if (button->text().trimmed().isEmpty() || button->isFlat()) continue;
            check(w, QStringLiteral("caption"), p.color(QPalette::ButtonText), coloursOf(p.brush(QPalette::Button)));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().trimmed().isEmpty()) continue;
            QStyleOptionGroupBox option;
            // The style answers for the box described by the option, so its palette and state have
            // to be filled in first.
            option.initFrom(box);
            const QColor title = QColor::fromRgba(
                static_cast<QRgb>(box->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, box)));
            // A style with no colour of its own may answer 0, which becomes a valid but fully
            // transparent black. The test of the alpha value catches that, and the title is then
            // measured in the window text colour.
            check(w, QStringLiteral("title"), title.isValid() && title.alpha() > 0 ? title : p.color(QPalette::WindowText),
                  backgroundBehind(w));
        } else if (auto* list = qobject_cast<QComboBox*>(w); list && !list->isEditable()) {
            // Only a fixed list comes here. An editable one paints its text in a line edit of its
            // own, which is among the children and is measured by the next branch.
            check(w, QStringLiteral("text"), p.color(QPalette::ButtonText), coloursOf(p.brush(QPalette::Button)));
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w)) {
            // Entry boxes and item views are measured by their palette alone, so an empty one is
            // checked as well.
            check(w, QStringLiteral("text"), p.color(QPalette::Text), coloursOf(p.brush(QPalette::Base)));
        }
    }
    // Widgets that match no branch, such as scroll bars, add nothing.
    return found;
}

std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

using MakeDialog = std::function<QWidget*(AppState&, Platform&, const Runner&, QWidget*)>;

// One window to check: the name goes into the trace of a failure, and make returns a new window
// that the caller must delete.
struct DialogCase {
    const char* name;
    MakeDialog make;
};

// Gives the factory for a window whose constructor takes state, platform, runner and parent in
// this order. A window made otherwise, such as ProgramInfoDialog without a runner, needs a lambda
// of its own in the list.
template <typename Dialog>
MakeDialog made() {
    return [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
        return new Dialog(state, platform, runner, parent);
    };
}

class DialogContrast : public MainWindowTest {
protected:
    void SetUp() override {
        // The answer is queued before the menu item is triggered, as the file question comes up
        // while the item runs.
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        // A fatal failure in SetUp keeps the test body from running, so no window is measured
        // without a table.
        ASSERT_GT(state.table.releveCount, 0);
        scripted.messages.clear();
    }

    // Shows the window as the program shows it and lists its shortfalls.
    std::vector<std::string> shortfallsOf(QWidget* window) {
        window->show();
        // Lets the pending layout and paint events run, so that picture and colours are those of
        // the finished window.
        QApplication::processEvents();
        // The object name becomes the file name, so two windows of the same name would share one
        // picture.
        saveShot(window, (window->objectName() + QStringLiteral(".png")).toLatin1().constData());
        auto found = poorContrast(window);
        // Hidden rather than closed, since the options dialog comes through here too and must stay
        // with the main window.
        window->hide();
        return found;
    }

    // Makes each window, shows it and reports what falls short.
    void walk(const std::vector<DialogCase>& dialogs);
};

TEST_F(DialogContrast, EveryTextAndMarkOfTheDialogsIsReadable) {
    const std::vector<DialogCase> dialogs = {
        {"import manager", made<ImportManagerDialog>()},
        {"spreadsheet import", made<SpreadsheetImportDialog>()},
        {"TURBOVEG XML import", made<TurbovegXmlImportDialog>()},
        {"header data import", made<HeaderDataImportDialog>()},
        {"full species names", made<FullSpeciesNamesDialog>()},
        {"short header import", made<ShortHeaderImportDialog>()},
        {"species data import", made<SpeciesDataImportDialog>()},
        {"Sort Species", made<SpeciesSortingDialog>()},
        {"Sort Releves", made<ReleveSortingDialog>()},
        {"sort by species data", made<SpeciesDataSortDialog>()},
        {"sort by header field", made<HeaderFieldSortDialog>()},
        {"header data analysis", made<HeaderAnalysisDialog>()},
        {"group averages", made<GroupAveragesWindow>()},
        {"stratified resampling", made<StratifiedResamplingDialog>()},
        {"dependence sorting", made<DependenceSortingDialog>()},
        {"fidelity measure test", made<FidelityMeasureTestDialog>()},
        {"Cornell condensed export", made<CornellExportDialog>()},
        {"TWINSPAN run", made<TwinspanRunDialog>()},
        {"PC-ORD cluster analysis", made<PcOrdClusterDialog>()},
        {"MULVA cluster analysis", made<MulvaClusterDialog>()},
        {"weighted TWINSPAN", made<WeightedTwinspanDialog>()},
        {"DELMORA results", made<DelmoraResultsDialog>()},
        {"header export", made<HeaderExportDialog>()},
        {"CSV import",
         [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
             // This dialog works on a file that is already chosen, so the path of a fixture is
             // handed in.
             return new CsvImportDialog(state, platform, runner, fixturePath("r_write_csv.csv"), parent);
         }},
        {"program info",
         [](AppState& state, Platform& platform, const Runner&, QWidget* parent) -> QWidget* {
             return new ProgramInfoDialog(state, platform, parent);
         }},
        {"user cover scale",
         [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
             return new UserScaleDialog(state, platform, runner, parent);
         }},
        {"releve interval",
         [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
             // Here the parent comes before the runner, unlike in the other windows.
             return new OptimalIntervalWindow(state, platform, parent, runner);
         }},
    };
    walk(dialogs);
}

TEST_F(DialogContrast, MatchingSortingDialog) { walk({{"matching sorting", made<MatchingSortDialog>()}}); }

TEST_F(DialogContrast, BetaDiversityDialog) { walk({{"beta diversity", made<BetaDiversityDialog>()}}); }

TEST_F(DialogContrast, ResponseCurveWindows) {
    walk({{"gradient analysis", made<ResponseCurvesDialog>()},
          {"response graph",
           [](AppState&, Platform&, const Runner&, QWidget* parent) -> QWidget* {
               // The graph window is built from this group alone, without the state, so one row is
               // made up by hand.
               ResponseGraph group;
               group.mode = 1;
               group.rows = {{"Carex nigra", "4.5", "3.0", "6.0", "0.8", "3.0", "GLM 2"}};
               return new ResponseGraphWindow(group, parent);
           }}});
}

TEST_F(DialogContrast, SpeciesDialogsAndDivideReleves) {
    walk({{"edit species parameters", made<SpeciesParametersDialog>()},
          {"layer colour", made<LayerColourDialog>()},
          {"divide releves", made<DivideRelevesDialog>()}});
}

TEST_F(DialogContrast, GroupQueryWindows) { walk({{"releve selection", made<ReleveSelectionDialog>()}, {"expert system", made<ExpertSystemDialog>()}}); }

TEST_F(DialogContrast, SelectionDialogs) {
    walk({{"random releve selection",
           [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
               // The last argument tells the two uses of the same class apart: false for relevés,
               // true for species.
               return new RandomSelectionDialog(state, platform, runner, parent, false);
           }},
          {"random species selection",
           [](AppState& state, Platform& platform, const Runner& runner, QWidget* parent) -> QWidget* {
               return new RandomSelectionDialog(state, platform, runner, parent, true);
           }},
          {"header colour", made<HeaderColourDialog>()},
          {"short header selection", made<ShortHeaderSelectionDialog>()}});
}

TEST_F(DialogContrast, SpeciesGroupWindows) {
    walk({{"species groups", made<CocktailGroupsDialog>()}, {"INI groups", made<IniGroupsDialog>()}});
}

// The analyses of the synoptic columns, opened from the fidelity table.
TEST_F(DialogContrast, SynopticColumnAnalysisWindows) {
    // Triggered once before the walk, because the windows after it are made on the same state.
    form.action(QStringLiteral("synopt(4)"))->trigger();
    walk({
        {"constancy columns", made<ConstancyColumnDialog>()},
        {"column averages", made<ColumnAveragesDialog>()},
        {"synoptic sort", made<SynopticSortDialog>()},
        {"uniqueness", made<UniquenessDialog>()},
        {"crispness", made<CrispnessDialog>()},
        {"combined scale",
         [](AppState&, Platform&, const Runner&, QWidget* parent) -> QWidget* { return new CombinedScaleDialog(parent); }},
    });
}

TEST_F(DialogContrast, ClusterPartitionViewer) {
    walk({{"cluster-partition viewer", made<ClusterPartitionViewer>()}});
}

void DialogContrast::walk(const std::vector<DialogCase>& dialogs) {
    for (const DialogCase& c : dialogs) {
        SCOPED_TRACE(c.name);
        // The main window is the parent, as in the program, but the pointer deletes the window at
        // the end of each round, which also takes it off the parent's list of children.
        std::unique_ptr<QWidget> dialog(c.make(state, scripted.platform(), form.runner(), &form));
        // A window that deleted itself on closing would be deleted a second time by the pointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // ADD_FAILURE does not end the test, so one run lists the shortfalls of all the windows.
        for (const std::string& shortfall : shortfallsOf(dialog.get())) ADD_FAILURE() << shortfall;
    }
}

TEST_F(DialogContrast, OptionsDialogOnEveryTab) {
    // The main window owns this dialog, so it is not wrapped in an owning pointer.
    OptionsDialog* options = form.findChild<OptionsDialog*>();
    ASSERT_NE(options, nullptr);
    // One pass covers the tabs: the children of hidden pages are listed too, and the walk skips
    // what is disabled, not what is hidden.
    for (const std::string& shortfall : shortfallsOf(options)) ADD_FAILURE() << shortfall;
}

// The captions of the status line lie on the dark banner picture beside them.
TEST_F(DialogContrast, StatusLineCaptionsStandOutFromItsBanner) {
    QWidget* panel = form.findChild<QWidget*>(QStringLiteral("statusPanel"));
    ASSERT_NE(panel, nullptr);
    std::vector<QColor> banner;
    // Only a picture more than 200 wide is taken for the banner, which leaves out small icons; if
    // several are, the last one counts.
    for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->pixmap().isNull() && label->width() > 200) banner = coloursOf(QBrush(label->pixmap()));
    // Must be fatal: with no colours worstContrast would return 21 and every caption would pass.
    ASSERT_FALSE(banner.empty());
    // Captions are looked for at any depth, unlike the banner above.
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull() || label->text().trimmed().isEmpty() || !label->isEnabled()) continue;
        // The banner is a sibling of the captions or of their parents, not a parent itself, so
        // backgroundBehind would not find it and its colours are used directly.
        const double ratio = worstContrast(label->palette().color(label->foregroundRole()), banner);
        EXPECT_GE(ratio, kReadableContrast) << label->text().toStdString();
    }
}

}  // namespace
}  // namespace kavro::gui
