/*
 * Builds the program's main window and keeps it in step with the core state. Menu entries, toolbar
 * buttons, the canvas and the scroll bars hand their commands to one runner, which calls back into
 * redrawCanvas and refreshWindow. Commands that want a dialog, the options or the end of the
 * program return a request, and afterRequest acts on it. The refresh functions copy from the state
 * into the widgets, so a handler changes the state inside a command and leaves the widgets to the
 * refresh that follows. arrangeLayout places the panels by hand on every resize and writes the
 * canvas size back into the state.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "core/app/app_state.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/app/shell/shutdown.h"
#include "core/app/options/timers.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/view/scroll_bar_moves.h"
#include "core/app/view/view_commands.h"
#include "core/util/numtext.h"
#include "core/view/canvas_picture.h"
#include "core/view/painter.h"
#include "gui/canvas/column_markers.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/fidelity/fidelity_measure_test_dialog.h"
#include "gui/dialogs/similarity/association_window.h"
#include "gui/dialogs/selection/releve_list_panel.h"
#include "gui/dialogs/fidelity/optimal_interval_window.h"
#include "gui/dialogs/help/program_info_dialog.h"
#include "gui/canvas/find_box.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/toolbar/hierarchy_selector.h"
#include "gui/toolbar/layer_view_button.h"
#include "gui/toolbar/palette_view.h"
#include "gui/elided_label.h"
#include "gui/progress_box.h"
#include "gui/qt_platform.h"
#include "gui/canvas/scroll_bar.h"
#include "gui/splash.h"
#include "gui/canvas/table_canvas.h"
#include "gui/toolbar/toolbar_icons.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr int kToolbarHeight = 64;  // two rows of buttons and selectors
// At 15 twips to the pixel, 495 / 15 = 33.
constexpr int kStatusHeight = 33;   // 495 twips

QColor qcolor(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// Sets the colour through the palette and picks black or white text by weighted lightness, in
// integer arithmetic. Pure red gives 255 * 299 / 1000 = 76, below 110, so its text is white; pure
// green gives 149 and gets black text. The back colour shows only on a label that fills its own
// background, as the colour labels do.
void setBackColour(QLabel* label, std::int32_t colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, qcolor(colour));
    // Dark back colours get white text.
    const int lightness = (redOf(colour) * 299 + greenOf(colour) * 587 + blueOf(colour) * 114) / 1000;
    pal.setColor(QPalette::WindowText, lightness < 110 ? Qt::white : Qt::black);
    label->setPalette(pal);
}

// A label that runs an action when a mouse button is pressed on it.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May stay empty; a press then does nothing.
    std::function<void(Qt::MouseButton)> pressed;

protected:
    // The base handler is not called, so the press counts as handled here and does not travel on
    // to the toolbar panel behind the label.
    void mousePressEvent(QMouseEvent* event) override {
        if (pressed) pressed(event->button());
    }
};

// A column marker: a small dark wedge pointing down at the table.
QPixmap columnMarkerPicture() {
    QPixmap pm(9, 8);
    // A new pixmap holds undefined pixels, so it is cleared before the wedge is drawn; the corners
    // beside the wedge stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 70, 70));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(9, 0), QPointF(4.5, 8)}));
    return pm;
}

// Display member 2 shows the normal store 0 or, pressed, the pressed store 1.
void pressedLook(ImageButton* b, const QPixmap& normal, const QPixmap& pressed) {
    b->setMembers({normal, pressed, normal}, 2, 0, 1, ImageButton::Look::Pressed);
}

// A move button: member 0 shown, 1..8 the arrow in colours 0..7, 9 the pressed arrow.
void arrowMembers(ImageButton* b, ToolbarPicture direction, bool releveColours) {
    // Member 0 starts as an empty place holder so that colour index i lands at member i + 1, the
    // offset refreshToolbarPictures uses. The pressed arrow must come out at index 9, because
    // runButton shows that number; this holds as long as the palette has eight rows.
    std::vector<QPixmap> members{QPixmap()};
    for (const PaletteRow& row : colourPalette())
        members.push_back(gatherPixmap(direction, qcolor(releveColours ? row.releveColour : row.speciesColour)));
    members.push_back(gatherPixmap(direction, QColor(128, 128, 128), true));
    // At first the button shows the arrow of colour 0, until refreshToolbarPictures picks the
    // chosen colour.
    members[0] = members[1];
    b->setMembers(std::move(members), 0, 0, 0, ImageButton::Look::None);
}

}  // namespace

// The order of construction matters. The canvas and scroll bars come first, then the toolbar and
// status panel, because the find box and marker wiring below takes widgets that those two builders
// create. The menus and the options dialog follow, and the clock starts last, when the labels it
// paints exist.
MainWindow::MainWindow(AppState& state, Platform& platform, QWidget* parent)
    : QMainWindow(parent), state_(state), platform_(platform), runner_(state, platform) {
    // The runner calls these two after a command: redraw makes a new canvas picture, refresh
    // copies the state into the widgets. Nearly all handlers in this window rely on them instead
    // of updating widgets themselves.
    runner_.redraw = [this] { redrawCanvas(); };
    runner_.refresh = [this] { refreshWindow(); };
    setObjectName(QStringLiteral("MainWindow"));
    // Every dialog fits the screen it opens on.
    fitDialogsWhenShown();
    setWindowTitle(fromCp1250(state_.caption));
    setWindowIcon(QIcon(iconFrame(0)));

    body_ = new QWidget(this);
    setCentralWidget(body_);

    canvasFrame_ = new QWidget(body_);
    tableCanvas_ = new TableCanvas(state_, canvasFrame_);
    // No pointer is kept: the frame owns the list as its child, and refreshWindow finds it again
    // by its type. It must therefore stay a direct child of canvasFrame_.
    new ReleveListView(canvasFrame_);
    tableCanvas_->runAction = [this](const std::function<void()>& action) {
        runCommand(action);
    };
    // Commands started this way return a request, which has to reach afterRequest or a dialog they
    // ask for would not open. The plain actions above return nothing and go through runCommand.
    tableCanvas_->runRequest = [this](const Command& command) { afterRequest(runner_.run(command)); };
    tableCanvas_->runGesture = [this](const Command& command, RunOptions options) {
        afterRequest(runner_.run(command, options));
    };
    connect(tableCanvas_, &TableCanvas::changed, this, [this] { refreshToolbar(); });
    // Each press restarts the 20 s of the move-to-end mode.
    connect(tableCanvas_, &TableCanvas::pressed, this, [this] {
        // Only a running mode is prolonged; starting an active timer again begins a new full 20 s.
        // In any other mode the press leaves the timer alone.
        if (state_.shell.moveToEndMode == 1) moveToEndTimer_.start(20000);
    });

    rowScrollBar_ = new ScrollBarView(Qt::Vertical, state_.view.speciesScroll, body_);
    matchingRowScrollBar_ = new ScrollBarView(Qt::Vertical, state_.view.secondVerticalScroll, body_);
    columnScrollBar_ = new ScrollBarView(Qt::Horizontal, state_.view.releveScroll, body_);
    matchingColumnScrollBar_ = new ScrollBarView(Qt::Horizontal, state_.view.secondHorizontalScroll, body_);
    // The second pair shows only in the extended head and the Matching view.
    state_.view.secondVerticalScroll.Visible = false;
    // The state is changed here, not the widgets; the bars take it over in sync() at the next
    // refresh.
    state_.view.secondHorizontalScroll.Visible = false;
    // The row bar asks for a redraw only while the extended head is off. With the head on, the
    // second row bar below asks for it instead, as it also does in the Matching view.
    connect(rowScrollBar_, &ScrollBarView::userChanged, this, [this](int) {
        runCommand([this] { speciesBarMoved(state_); }, {RetryPolicy::RestoreState, !state_.menus.extendedHeadChecked});
        if (isVisible()) tableCanvas_->setFocus();
    });
    // The command itself is empty: these two bars need no work on the state here, only what the
    // runner does after a command.
    for (ScrollBarView* bar : {columnScrollBar_, matchingColumnScrollBar_})
        connect(bar, &ScrollBarView::userChanged, this, [this](int) { runCommand([] {}); });
    connect(matchingRowScrollBar_, &ScrollBarView::userChanged, this, [this](int) {
        runCommand([this] { secondVerticalBarMoved(state_); },
                   {RetryPolicy::RestoreState, state_.menus.extendedHeadChecked || state_.matching.shownIndex > 0});
    });
    scrollBarCorner_ = new QWidget(body_);
    scrollBarCorner_->setAutoFillBackground(true);

    buildToolbar();
    buildStatusPanel();
    // A search without a hit says so in the short-help field.
    wireFindBox(findBox_, findButton_, shortHelp_, state_, runner());
    // The bare strip above the table drags the column markers.
    wireColumnMarkers(body_, toolbarPanel_, canvasFrame_, tableCanvas_, nameColumnMarker_, state_, runner());
    buildMenus();

    optionsDialog_ = new OptionsDialog(state_, platform_, runner(), this);

    // The clock ticks every 400 ms for as long as the window lives, except while pauseTimers holds
    // it.
    clockTimer_.setInterval(400);
    connect(&clockTimer_, &QTimer::timeout, this, &MainWindow::tickClock);
    // Fires once, 20 s after the mode began or after the last press on the table. Ending the mode
    // needs no redraw, so the command asks for none, and the mode's prompt leaves the short-help
    // field.
    moveToEndTimer_.setSingleShot(true);
    connect(&moveToEndTimer_, &QTimer::timeout, this, [this] {
        runCommand([this] { endMoveToEndMode(state_); }, {RetryPolicy::Rerun, false});
        lastMoveToEndMode_ = state_.shell.moveToEndMode;
        shortHelp_->clear();
    });
    deferredRefreshTimer_.setSingleShot(true);
    deferredRefreshTimer_.setInterval(50);
    connect(&deferredRefreshTimer_, &QTimer::timeout, this, [this] { refreshWindow(); });
    clockTimer_.start();

    resize(1024, 700);
}

MainWindow::~MainWindow() = default;

// Turns one row of the command table into a separator, a menu or an action. Parents are looked up
// by id in menus_, so a menu must stand in the table before the entries that belong to it. The
// handlers keep a reference to the entry, not a copy, so the table's entries have to outlive the
// window.
void MainWindow::addEntry(const MenuEntry& entry) {
    const QString id = QString::fromStdString(entry.id);
    const QString caption = fromCp1250(entry.caption);
    if (entry.kind == EntryKind::Separator) {
        if (QMenu* parent = menus_.value(QString::fromStdString(entry.parent))) parent->addSeparator();
        return;
    }
    if (entry.kind == EntryKind::Menu) {
        // An empty parent id means a top-level menu on the menu bar.
        QMenu* m = entry.parent.empty() ? menuBar()->addMenu(caption)
                                        : menus_.value(QString::fromStdString(entry.parent))->addMenu(caption);
        m->setObjectName(id);
        menus_.insert(id, m);
        // A menu with a command runs it each time it is about to open, so the state can be brought
        // up to date before the user sees the items.
        if (entry.command) connect(m, &QMenu::aboutToShow, this, [this, &entry] { runEntry(entry); });
        return;
    }
    QMenu* parent = menus_.value(QString::fromStdString(entry.parent));
    QAction* a = parent->addAction(caption);
    a->setObjectName(id);
    if (!entry.shortcut.empty())
        a->setShortcut(QKeySequence::fromString(QString::fromStdString(entry.shortcut), QKeySequence::PortableText));
    a->setCheckable(entry.checked != nullptr);
    // The check mark shows the core state; a click only runs the command.
    connect(a, &QAction::triggered, this, [this, a, &entry] {
        // Qt has already flipped the check mark when this signal arrives, so it is flipped back.
        // refreshMenus then sets it from the state after the command; a command that changes
        // nothing leaves the mark as it was.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        runEntry(entry);
    });
    // refreshMenus finds the action again under this id.
    actions_.insert(id, a);
}

void MainWindow::buildMenus() {
    for (const MenuEntry& entry : commandTable()) addEntry(entry);
    // The recent files show once the settings name them.
    for (int k = 1; k <= 4; ++k)
        if (QAction* a = actions_.value(QStringLiteral("file(%1)").arg(40 + k))) a->setVisible(false);
}

void MainWindow::buildToolbar() {
    toolbarPanel_ = new QWidget(body_);
    toolbarPanel_->setObjectName(QStringLiteral("panel3D4"));
    toolbarPanel_->setFixedHeight(kToolbarHeight);
    // Passing over the toolbar's background hides a progress bar left on the screen.
    toolbarPanel_->setMouseTracking(true);
    // With mouse tracking on, moves arrive without a button held down; eventFilter receives them
    // here.
    toolbarPanel_->installEventFilter(this);
    auto* rows = new QVBoxLayout(toolbarPanel_);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setSpacing(2);
    auto* h = new QHBoxLayout;        // file, view, separator and statistics row
    auto* colours = new QHBoxLayout;  // each colour selector with the buttons that use it
    for (QHBoxLayout* row : {h, colours}) {
        row->setSpacing(4);
        rows->addLayout(row);
    }
    // The image buttons come first because the groups below fetch them by name from imageButtons_.
    // The colour selectors must likewise exist before addColourGroups puts them in the second row
    // and connects them.
    addToolbarButtons();
    addFileAndViewGroup(h);
    buildColourSelectors();
    addSeparatorAndStatisticsGroup(h);
    addColourGroups(colours);
    buildColumnMarkers();
}

// The picture buttons; each runs its command through the runner.
void MainWindow::addToolbarButtons() {
    addImageButton(QStringLiteral("openFileButton"), QStringLiteral("Open file"), toolbarOpen);
    addImageButton(QStringLiteral("saveFileButton"), QStringLiteral("Save file"), toolbarSave);
    addImageButton(QStringLiteral("smallerFontButton"), QStringLiteral("Decrease characters"), toolbarSmallerFont);
    addImageButton(QStringLiteral("largerFontButton"), QStringLiteral("Increase characters"), toolbarLargerFont);
    addImageButton(QStringLiteral("extendedHeadButton"), QStringLiteral("Extended head"), toolbarExtendedHead);
    addImageButton(QStringLiteral("findButton"), QStringLiteral("Find species"), toggleFindBox);
    // The two sort buttons use this: their commands run without asking for a canvas redraw.
    constexpr RunOptions showsOnly{RetryPolicy::Rerun, false};
    addImageButton(QStringLiteral("gatherRelevesLeftButton"), QStringLiteral("Gather relev\u00e9s of the selected colour to the left"),
                   gatherRelevesLeft);
    addImageButton(QStringLiteral("gatherRelevesRightButton"), QStringLiteral("Gather relev\u00e9s of the selected colour to the right"),
                   gatherRelevesRight);
    addImageButton(QStringLiteral("sortRelevesButton"), QStringLiteral("sort relev\u00e9s"), toolbarSortReleves, showsOnly);
    addImageButton(QStringLiteral("resetReleveColoursButton"), QStringLiteral("Reset selected relev\u00e9 colours"), takeReleveColourOff);
    addImageButton(QStringLiteral("gatherSpeciesDownButton"), QStringLiteral("Gather species of the selected colour towards the bottom"),
                   gatherSpeciesDown);
    addImageButton(QStringLiteral("gatherSpeciesUpButton"), QStringLiteral("Gather species of the selected colour towards the top"),
                   gatherSpeciesUp);
    addImageButton(QStringLiteral("resetSpeciesColoursButton"), QStringLiteral("Reset selected species colours"), takeSpeciesColourOff);
    addImageButton(QStringLiteral("sortSpeciesButton"), QStringLiteral("Sort species"), toolbarSortSpecies, showsOnly);
    addImageButton(QStringLiteral("mergeSpeciesButton"), QStringLiteral("Merge species"), mergeSpeciesButton);
    addImageButton(QStringLiteral("divideSpeciesButton"), QStringLiteral("Divide species"), divideCurrentSpecies);
    addImageButton(QStringLiteral("resetSeparatorsButton"), QStringLiteral("Reset separators"), removeSeparatorsFromLevel);
    // Adds a second command to buttons that already have one for a single click: the click works
    // on the selected colour or level, the double click on all of them. The button must already be
    // in imageButtons_, since the looked-up pointer is used at once.
    const auto doubleClick = [this](const char* name, const Command& command) {
        ImageButton* b = imageButtons_.value(QString::fromLatin1(name));
        b->doubleClicked = [this, b, command] { runButton(b, command, {}); };
    };
    doubleClick("resetSpeciesColoursButton", takeAllSpeciesColoursOff);
    doubleClick("resetReleveColoursButton", takeAllReleveColoursOff);
    doubleClick("resetSeparatorsButton", removeAllReleveSeparators);
    // Gives the buttons their first pictures. It looks them up by name, so it has to come after
    // the last addImageButton above.
    refreshToolbarPictures();
}

// File, font size, head, find and the layer view.
void MainWindow::addFileAndViewGroup(QHBoxLayout* h) {
    for (const char* name : {"openFileButton", "saveFileButton", "smallerFontButton", "largerFontButton", "extendedHeadButton", "findButton"})
        h->addWidget(imageButtons_.value(QString::fromLatin1(name)));
    // Registered by name so that refreshToolbar can find it and call its sync().
    toolButtons_.insert(QStringLiteral("layerViewButton"), new LayerViewButton(state_, runner_, toolbarPanel_));
    h->addWidget(toolButtons_.value(QStringLiteral("layerViewButton")));
    h->addSpacing(6);
}

// The species, relevé and merge colour selectors, each with its label that
// steps the colour, and the two palette strips.
void MainWindow::buildColourSelectors() {
    // Makes a label whose press steps its colour through the given function. The mouse button is
    // passed along so that the step can depend on it; anything other than left or right counts as
    // middle. The label does not colour itself: refreshToolbar does that from the selector's new
    // choice. The object name also matters, because the refresh decides by it whether the label is
    // shown.
    auto colourLabel = [this](const QString& name, const QString& text, void (*step)(AppState&, MouseButton)) {
        auto* l = new ClickLabel(text, toolbarPanel_);
        l->setObjectName(name);
        l->setAutoFillBackground(true);
        l->setMargin(2);
        l->pressed = [this, step](Qt::MouseButton button) {
            const MouseButton b = button == Qt::LeftButton    ? MouseButton::Left
                                  : button == Qt::RightButton ? MouseButton::Right
                                                              : MouseButton::Middle;
            runCommand([this, step, b] { step(state_, b); }, {RetryPolicy::RestoreState, false});
        };
        return l;
    };
    // The colour travels as the item's data; refreshToolbar reads it back with currentData() to
    // paint the label beside the selector.
    auto fill = [](QComboBox* combo, const std::vector<SelectorEntry>& entries) {
        for (const auto& e : entries) combo->addItem(fromCp1250(e.name), e.colour);
        // Narrow enough for the toolbar to fit an 800 pixels wide window.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(5);
        combo->setMinimumWidth(72);
    };
    speciesColourLabel_ = colourLabel(QStringLiteral("speciesColourLabel"), QStringLiteral("Species"), stepSpeciesColour);
    speciesColourSelector_ = new QComboBox(toolbarPanel_);
    speciesColourSelector_->setToolTip(QStringLiteral("Species colour box (SCB)"));
    fill(speciesColourSelector_, speciesSelectorEntries());
    releveColourLabel_ = colourLabel(QStringLiteral("releveColourLabel"), QStringLiteral("Relev\u00e9"), stepReleveColour);
    releveColourSelector_ = new QComboBox(toolbarPanel_);
    releveColourSelector_->setToolTip(QStringLiteral("Relev\u00e9s colour box"));
    fill(releveColourSelector_, releveSelectorEntries());
    mergeColourLabel_ = colourLabel(QStringLiteral("mergeColourLabel"), QStringLiteral("<Ctrl>"), stepMergeColour);
    mergeColourSelector_ = new QComboBox(toolbarPanel_);
    mergeColourSelector_->setToolTip(QStringLiteral("Advanced SCB for aggregating (use CTRL)"));
    fill(mergeColourSelector_, speciesSelectorEntries());
    // At 64 pixels wide, each of the eight colours gets a band of 8 pixels; paintPaletteStrips
    // does the division.
    speciesColourStrip_ = new PaletteView(PaletteStrip::Species, state_, runner_, toolbarPanel_);
    speciesColourStrip_->setFixedSize(64, 8);
    releveColourStrip_ = new PaletteView(PaletteStrip::Releve, state_, runner_, toolbarPanel_);
    releveColourStrip_->setFixedSize(64, 8);
}

// Reset separators, the separator hierarchy, the fidelity measure and the find box.
void MainWindow::addSeparatorAndStatisticsGroup(QHBoxLayout* h) {
    // The selector contains the check box and the level list; the window keeps both so that
    // refreshToolbar can set them from the state.
    auto* hierarchy = new HierarchySelector(state_, runner_, toolbarPanel_);
    separatorHierarchyBox_ = hierarchy->separatorHierarchyBox();
    separatorLevelList_ = hierarchy->separatorLevelList();

    statisticsCaption_ = new QLabel(QStringLiteral("Statistics:"), toolbarPanel_);
    statisticsCaption_->setObjectName(QStringLiteral("statisticsLabel"));
    auto* fidelity = new ClickLabel(toolbarPanel_);
    fidelity->setObjectName(QStringLiteral("fidelityMeasureButton"));
    fidelity->setFrameShape(QFrame::Panel);
    fidelity->setFrameShadow(QFrame::Raised);
    fidelity->setMinimumWidth(70);
    // Goes to the runner directly rather than through runCommand, because the returned request
    // must reach afterRequest. Other mouse buttons do nothing.
    fidelity->pressed = [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) afterRequest(runner_.run(showFidelityOptions, {RetryPolicy::Rerun, false}));
    };
    fidelityButton_ = fidelity;

    findBox_ = new QLineEdit(toolbarPanel_);
    findBox_->setMaximumWidth(160);
    findButton_ = new QPushButton(QStringLiteral("Find spec./head"), toolbarPanel_);
    // Both start hidden; refreshToolbar shows them while the state's find mark is set and gives
    // the box the focus.
    findBox_->setVisible(false);
    findButton_->setVisible(false);

    h->addWidget(imageButtons_.value(QStringLiteral("resetSeparatorsButton")));
    h->addWidget(hierarchy);
    h->addSpacing(8);
    h->addWidget(statisticsCaption_);
    h->addWidget(fidelityButton_);
    h->addSpacing(8);
    h->addWidget(findBox_);
    h->addWidget(findButton_);
    h->addStretch();
}

// Each colour selector with the buttons that use its colour, then the palette strips.
void MainWindow::addColourGroups(QHBoxLayout* colours) {
    auto* strips = new QVBoxLayout;
    strips->setSpacing(2);
    strips->addWidget(speciesColourStrip_);
    strips->addWidget(releveColourStrip_);
    // Adds the widgets in the given order and leaves 8 pixels after them, which sets one colour's
    // controls apart from the next.
    const auto group = [&](std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets) colours->addWidget(w);
        colours->addSpacing(8);
    };
    const auto button = [this](const char* name) { return imageButtons_.value(QString::fromLatin1(name)); };
    group({releveColourLabel_, releveColourSelector_, button("gatherRelevesLeftButton"), button("gatherRelevesRightButton"), button("sortRelevesButton"), button("resetReleveColoursButton")});
    group({speciesColourLabel_, speciesColourSelector_, button("gatherSpeciesDownButton"), button("gatherSpeciesUpButton"), button("resetSpeciesColoursButton"), button("sortSpeciesButton")});
    group({mergeColourLabel_, mergeColourSelector_, button("mergeSpeciesButton"), button("divideSpeciesButton")});
    colours->addLayout(strips);
    colours->addStretch();

    // Connected only now, after the lists were filled: adding the first item to an empty combo box
    // changes its index, which would otherwise run a command while the window is still being
    // built.
    auto selector = [this](QComboBox* combo, void (*choose)(AppState&, int)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, choose](int index) {
            // refreshToolbar sets the index from the state with syncingSelectors_ on. Without this
            // test each refresh that changes the index would run a command, which refreshes again.
            // An index of -1 means no choice and is ignored as well.
            if (syncingSelectors_ || index < 0) return;
            // A choice changes no table data: nothing to redraw.
            runCommand([&] { choose(state_, index); }, {RetryPolicy::RestoreState, false});
        });
    };
    selector(speciesColourSelector_, chooseSpeciesColour);
    selector(releveColourSelector_, chooseReleveColour);
    selector(mergeColourSelector_, chooseMergeColour);
}

// The two column markers stand in the strip between the toolbar and the table.
void MainWindow::buildColumnMarkers() {
    // The markers are children of body_ and stand in no layout, so placeColumnMarkers moves them
    // by hand and toolbarLabel has to name them separately.
    for (QLabel** marker : {&nameColumnMarker_, &dataColumnMarker_}) {
        *marker = new QLabel(body_);
        (*marker)->setPixmap(columnMarkerPicture());
        (*marker)->setFixedSize(columnMarkerPicture().size());
    }
    nameColumnMarker_->setObjectName(QStringLiteral("nameColumnMarker"));
    dataColumnMarker_->setObjectName(QStringLiteral("dataColumnMarker"));
}

void MainWindow::buildStatusPanel() {
    statusPanel_ = new QWidget(body_);
    statusPanel_->setObjectName(QStringLiteral("statusPanel"));
    statusPanel_->setFixedHeight(kStatusHeight);
    // The captions and values lie on the dark banner picture: white, as on
    // the program's dark dialogs.
    QPalette onBanner = statusPanel_->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        onBanner.setColor(group, QPalette::WindowText, Qt::white);
    // Disabled is left out of the loop above, so on a disabled panel the texts keep that group's
    // own colour.
    statusPanel_->setPalette(onBanner);
    // Stands in no layout: arrangeLayout sizes it, gives it its picture and puts it behind the
    // fields.
    statusBanner_ = new QLabel(statusPanel_);
    clockIcon_ = new QLabel(statusPanel_);
    clockIcon_->setFixedSize(33, 25);
    clockIcon_->setAlignment(Qt::AlignCenter);
    clockIcon_->setPixmap(iconFrame(0).scaled(25, 25, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    progressBox_ = new ProgressBox(statusPanel_);
    progressBox_->setFixedSize(220, 18);
    progressBox_->setVisible(false);
    // The short help and the species text shorten to the room they have,
    // ending in an ellipsis, rather than being cut through a letter.
    shortHelp_ = new ElidedLabel(statusPanel_);
    shortHelp_->setMinimumWidth(40);
    // The status fields: current species, its frequency, the current relevé,
    // the row and column under the pointer and the clock. The species text
    // gives way first when the window is narrow.
    speciesStatus_ = new ElidedLabel(statusPanel_);
    speciesStatus_->setMinimumWidth(60);
    // With this policy the layout disregards the text's own width, so a long species name cannot
    // push the other fields aside; the minimum of 60 pixels still holds.
    speciesStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A caption and its value; an empty value keeps room for a short number.
    auto field = [this](const QString& caption) {
        auto* c = new QLabel(caption, statusPanel_);
        c->setObjectName(caption);
        auto* v = new QLabel(statusPanel_);
        v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("999")));
        return std::pair{c, v};
    };
    auto [frequencyCaption, frequency] = field(QStringLiteral("Frequency:"));
    auto [releveCaption, releve] = field(QStringLiteral("Relev\u00e9 No.:"));
    auto [rowCaption, row] = field(QStringLiteral("Row:"));
    auto [columnCaption, column] = field(QStringLiteral("Column:"));
    rowCaption_ = rowCaption;
    columnCaption_ = columnCaption;
    speciesFrequencyStatus_ = frequency;
    releveNumberStatus_ = releve;
    releveSecondNumberStatus_ = new QLabel(statusPanel_);
    rowStatus_ = row;
    columnStatus_ = column;
    // The width reserved below is measured on 9999 * 86400 + 86399 = 863,999,999 seconds, one
    // second short of 10,000 days. Later texts come from the state, through tickClock and
    // refreshToolbar.
    totalTimeLabel_ = new QLabel(QStringLiteral("Total time: "), statusPanel_);
    // Room for the longest clock text, so that it is never cut (and no more).
    totalTimeLabel_->setMinimumWidth(
        totalTimeLabel_->fontMetrics().horizontalAdvance(fromCp1250(totalTimeText(9999.0 * 86400 + 86399))) + 4);
    auto* h = new QHBoxLayout(statusPanel_);
    h->setContentsMargins(8, 4, 10, 4);
    h->setSpacing(10);
    h->addWidget(progressBox_);
    // Spare width is shared 2 to 3 between the short help and the species text. The fields after
    // them take no stretch and keep their own width.
    h->addWidget(shortHelp_, 2);
    h->addWidget(speciesStatus_, 3);
    for (QWidget* w : std::initializer_list<QWidget*>{frequencyCaption, speciesFrequencyStatus_, releveCaption, releveNumberStatus_, releveSecondNumberStatus_,
                                                      rowCaption, rowStatus_, columnCaption, columnStatus_})
        h->addWidget(w);
    h->addWidget(totalTimeLabel_);
    h->addWidget(clockIcon_);
}

// Creates the button and registers it under its name, which is also how layout, pictures and
// visibility find it later. A name used twice would replace the earlier entry in the map. With an
// empty command the button gets no click handler.
ImageButton* MainWindow::addImageButton(const QString& name, const QString& tip, const Command& command,
                                        RunOptions options) {
    auto* b = new ImageButton(name, tip, toolbarPanel_);
    if (command) b->clicked = [this, b, command, options] { runButton(b, command, options); };
    imageButtons_.insert(name, b);
    return b;
}

void MainWindow::runButton(ImageButton* button, const Command& command, RunOptions options) {
    // A move button looks pressed while its move runs.
    const QString name = button->objectName();
    const bool move = name == QLatin1String("gatherSpeciesDownButton") || name == QLatin1String("gatherSpeciesUpButton") ||
                      name == QLatin1String("gatherRelevesLeftButton") || name == QLatin1String("gatherRelevesRightButton");
    // Member 9 is the pressed arrow that arrowMembers puts last. Nothing here puts the coloured
    // arrow back: the refresh after the command does so in refreshToolbarPictures.
    if (move) button->showMember(9);
    // The released picture is on the screen before a dialog or long work holds the window.
    button->repaint();
    QWidget* focusBefore = focusWidget();
    afterRequest(runner_.run(command, options));
    // The keys go to the table after a button, unless the command gave the
    // focus to a field of its own (the find box coming up).
    QWidget* focusNow = focusWidget();
    // The table takes the keys when nothing has the focus, when the focus did not move, or when it
    // sits on a widget that is now hidden. When the find box comes up, refreshToolbar has moved
    // the focus to it, so all three tests fail and the box keeps it.
    if (focusNow == nullptr || focusNow == focusBefore || !focusNow->isVisibleTo(this)) tableCanvas_->setFocus();
}

// Runs at every refresh, but the fixed pictures are made only at the first call. What follows the
// first block depends on the state and is set anew each time.
void MainWindow::refreshToolbarPictures() {
    auto b = [this](const char* name) { return imageButtons_.value(QString::fromLatin1(name)); };
    // An empty member 0 on the Open button marks the first call; it is filled in this block, so
    // the block does not run again.
    if (b("openFileButton")->member(0).isNull()) {
        const std::pair<const char*, ToolbarPicture> plain[] = {
            {"openFileButton", ToolbarPicture::Open},         {"saveFileButton", ToolbarPicture::Save},
            {"smallerFontButton", ToolbarPicture::SmallerFont},  {"largerFontButton", ToolbarPicture::LargerFont},
            {"sortRelevesButton", ToolbarPicture::SortReleves}, {"resetReleveColoursButton", ToolbarPicture::ResetReleveColours},
            {"resetSpeciesColoursButton", ToolbarPicture::ResetSpeciesColours}, {"sortSpeciesButton", ToolbarPicture::SortSpecies}};
        for (const auto& [name, picture] : plain) pressedLook(b(name), toolbarPixmap(picture), toolbarPixmap(picture, true));
        // Merge and divide show one picture in all three members.
        for (const auto& [name, picture] : {std::pair{"mergeSpeciesButton", ToolbarPicture::MergeSpecies},
                                            std::pair{"divideSpeciesButton", ToolbarPicture::DivideSpecies}}) {
            const QPixmap pm = toolbarPixmap(picture);
            b(name)->setMembers({pm, pm, pm}, 2, 0, 1, ImageButton::Look::Pressed);
        }
        // The separator button shows member 0 and keeps its normal picture in member 2.
        const QPixmap separators = toolbarPixmap(ToolbarPicture::ResetSeparators);
        b("resetSeparatorsButton")->setMembers({separators, toolbarPixmap(ToolbarPicture::ResetSeparators, true), separators}, 0, 2, 1,
                                 ImageButton::Look::PressedWhileHeld);
        const QPixmap head = toolbarPixmap(ToolbarPicture::ExtendedHead);
        b("extendedHeadButton")->setMembers({head, toolbarPixmap(ToolbarPicture::ExtendedHead, true), head}, 0, 0, 0,
                                 ImageButton::Look::None);
        const QPixmap find = toolbarPixmap(ToolbarPicture::Find);
        b("findButton")->setMembers({toolbarPixmap(ToolbarPicture::FindOpen), find, find}, 2, 0, 1,
                                ImageButton::Look::Pressed);
        arrowMembers(b("gatherSpeciesDownButton"), ToolbarPicture::GatherDown, false);
        arrowMembers(b("gatherSpeciesUpButton"), ToolbarPicture::GatherUp, false);
        arrowMembers(b("gatherRelevesLeftButton"), ToolbarPicture::GatherLeft, true);
        arrowMembers(b("gatherRelevesRightButton"), ToolbarPicture::GatherRight, true);
    }
    // Pictures that show a state: the find box and the extended head show
    // the current one at rest; the move buttons the arrow of the chosen colour.
    const bool find = state_.menus.findReleveChecked;
    // With the find box up, member 1 gets the FindOpen picture and member 0 the Find picture; with
    // it down the two change places. Member 1 is the one shown at rest in both cases.
    b("findButton")->setMember(1, toolbarPixmap(find ? ToolbarPicture::FindOpen : ToolbarPicture::Find));
    b("findButton")->setMember(0, toolbarPixmap(find ? ToolbarPicture::Find : ToolbarPicture::FindOpen));
    b("findButton")->showMember(1);
    const bool head = state_.menus.extendedHeadChecked;
    // Member 0 is the one on display, so it gets the pressed picture while the extended head is
    // on; member 1 holds the opposite.
    b("extendedHeadButton")->setMember(0, toolbarPixmap(ToolbarPicture::ExtendedHead, head));
    b("extendedHeadButton")->setMember(1, toolbarPixmap(ToolbarPicture::ExtendedHead, !head));
    // Member 0 is only the start picture, hence the + 1: colour index 0 shows member 1 and index 7
    // shows member 8. This also replaces the pressed arrow that runButton showed.
    for (const char* name : {"gatherSpeciesDownButton", "gatherSpeciesUpButton"}) b(name)->showMember(state_.selectors.speciesColourIndex + 1);
    for (const char* name : {"gatherRelevesLeftButton", "gatherRelevesRightButton"}) b(name)->showMember(state_.selectors.releveColourIndex + 1);
}

// The state holds the marker positions relative to the canvas, while the markers are children of
// body_, so the offsets of frame and canvas are added. With the frame at x = 10 and the canvas at
// 0, a marker at 120 goes to 130. With the frame's top at 74 and a marker 8 pixels high, the top
// is 74 - 8 - 1 = 65, just below the 64-pixel toolbar.
void MainWindow::placeColumnMarkers() {
    const int left = canvasFrame_->x() + tableCanvas_->x();
    const int top = canvasFrame_->y() - nameColumnMarker_->height() - 1;
    nameColumnMarker_->move(left + state_.view.nameMarkerX, top);
    dataColumnMarker_->move(left + state_.view.dataMarkerX, top);
}

void MainWindow::showHourglass() {
    tableCanvas_->setFocus();
    // repaint() draws at once instead of waiting for the event loop, so the widgets are up to date
    // even if long work follows. The caller has to restore the pointer; arrangeLayout does it with
    // updateCursor.
    tableCanvas_->setCursor(Qt::WaitCursor);
    for (QWidget* w : std::initializer_list<QWidget*>{tableCanvas_, speciesColourSelector_, releveColourSelector_, mergeColourSelector_, findButton_, findBox_, toolbarPanel_,
                                                      releveColourStrip_, speciesColourStrip_})
        w->repaint();
}

QLabel* MainWindow::toolbarLabel(const QString& name) const {
    if (name == QLatin1String("nameColumnMarker")) return nameColumnMarker_;
    if (name == QLatin1String("dataColumnMarker")) return dataColumnMarker_;
    // Searches only the panel's direct children, so labels inside a compound control such as the
    // hierarchy selector are not found. An unknown name gives null.
    return toolbarPanel_->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolbarPanel_ && event->type() == QEvent::MouseMove) progressBox_->setVisible(false);
    // The move is only observed, not consumed; it goes on to its normal handling.
    return QMainWindow::eventFilter(watched, event);
}

// Draws each strip as eight equal bands. The band edges are computed from the whole width each
// time, so rounding does not add up and the last band ends exactly at the right edge. In a strip
// 64 pixels wide, band 3 runs from 24 to 31; the - 1 is there because a QRect made from two points
// includes both of them.
void MainWindow::paintPaletteStrips() {
    const auto& palette = colourPalette();
    for (QLabel* strip : {releveColourStrip_, speciesColourStrip_}) {
        QPixmap pixmap(strip->size());
        QPainter p(&pixmap);
        const int w = pixmap.width(), h = pixmap.height();
        for (int i = 0; i < kPaletteColours; ++i) {
            const std::int32_t c = strip == releveColourStrip_ ? palette[i].releveColour : palette[i].speciesColour;
            p.fillRect(QRect(QPoint(w * i / 8, 0), QPoint(w * (i + 1) / 8 - 1, h - 1)), qcolor(c));
        }
        // The painter has to let go of the pixmap before the label takes it.
        p.end();
        strip->setPixmap(pixmap);
    }
}

// Runs the two halves of the core's start around the splash. The first half decides whether there
// is a splash, and its result is handed on to the second. Both run under the error guard with no
// retry, and only the second asks for a redraw. The window is laid out and refreshed after it is
// shown, when its size is known.
StartupResult MainWindow::startUp(const StartupInputs& inputs, bool withSplash) {
    StartupResult result;
    constexpr RunOptions once{RetryPolicy::None, false};
    runCommand([&] { result = startupBeforeSplash(state_, platform_, inputs); }, once);
    setWindowTitle(fromCp1250(state_.caption));
    if (withSplash && result.showSplash) backdrop_ = showStartupSplash();
    runCommand([&] { startupAfterSplash(state_, platform_, result); }, {RetryPolicy::None, true});
    // Only a caption that the start-up delivers replaces the current one; the refreshes below put
    // it in the title bar.
    if (!result.caption.empty()) state_.caption = result.caption;
    runner_.guard().setReportFolder(state_.programFolder);
    paintPaletteStrips();
    if (result.maximise)
        showMaximized();
    else
        show();
    arrangeLayout();
    refreshWindow();
    // The first activation removes the backdrop; when the window system
    // never activates the window, it goes all the same.
    if (backdrop_) QTimer::singleShot(1500, this, [this] {
        // Tested again because an activation may have closed the backdrop during the 1.5 s.
        if (backdrop_) backdrop_->close();
    });
    return result;
}

bool MainWindow::runCommand(const std::function<void()>& command, RunOptions options) {
    return runner_.run(command, options);
}

// An entry without a command, such as a plain submenu, does nothing.
void MainWindow::runEntry(const MenuEntry& entry) {
    if (entry.command) afterRequest(runner_.run(entry.command, entry.options));
}

// The returned function holds a pointer to this window, so whoever keeps it must not use it after
// the window is gone. It takes no options: commands run through it get the default ones.
Runner MainWindow::runner() {
    return [this](const std::function<void()>& command) { return runCommand(command); };
}

// Called by the runner, not by the handlers. settleViewForRedraw comes before canvasPicture
// because its result is one of the inputs of the picture. The new picture reaches the screen with
// the canvas update in refreshWindow.
void MainWindow::redrawCanvas() {
    tableCanvas_->applyFont();
    const SynopticPaintOptions synoptic = settleViewForRedraw(state_);
    installPicture(state_, canvasPicture(state_, synoptic));
}

// The parts of a request are independent and are handled in turn. A negative tab means that no
// options are wanted, and an empty name no dialog. Quitting comes last because it closes this
// window, which the other parts use as parent.
void MainWindow::afterRequest(const GuiRequest& request) {
    if (request.optionsTab >= 0) openOptions(request.optionsTab, request.focusOptionsOk);
    if (!request.dialog.empty()) openDialog(request.dialog, this, state_, platform_, runner());
    if (request.association) showAssociationWindow(this, state_, platform_, runner(), *request.association);
    if (request.quit) quitNow();
}

// Lists the dialogs this window opens through its own methods, in the form the dialog registry
// takes. Each opener casts the parent back to MainWindow; with a parent of another class the cast
// gives null and nothing opens.
DialogList MainWindow::ownDialogs() {
    const auto window = [](const DialogContext& c) { return qobject_cast<MainWindow*>(c.parent); };
    return {
        {"ProgramInfoDialog", DialogOpening::Modal,
         [window](const DialogContext& c) {
             if (MainWindow* w = window(c)) w->showProgramInfo();
         }},
        {"FidelityMeasureTestDialog", DialogOpening::Modal,
         [window](const DialogContext& c) {
             if (MainWindow* w = window(c)) w->showFidelityTest();
         }},
        {"OptimalIntervalWindow", DialogOpening::Kept,
         [window](const DialogContext& c) {
             if (MainWindow* w = window(c)) w->showOptimalInterval();
         }},
    };
}

void MainWindow::openOptions(int tab, bool focusOk) {
    runCommand([&] { optionsDialog_->openOnTab(tab, focusOk); }, {RetryPolicy::Rerun, false});
}

void MainWindow::showProgramInfo() {
    runCommand(
        [this] {
            ProgramInfoDialog info(state_, platform_, this);
            // exec() returns only when the dialog is closed, so this command, and the refresh
            // after it, lasts as long as the dialog is open.
            info.exec();
        },
        {RetryPolicy::Rerun, false});
}

void MainWindow::showFidelityTest() { showFidelityMeasureTest(this, state_, platform_, runner()); }

OptimalIntervalWindow* MainWindow::optimalIntervalWindow() const { return optimalIntervalWindow_.data(); }

void MainWindow::showOptimalInterval() {
    // A hidden window is loaded anew, so that its factor range is the open table's.
    if (optimalIntervalWindow_ && !optimalIntervalWindow_->isVisible()) delete optimalIntervalWindow_.data();
    // Deleting a hidden window above leaves the pointer null, so a new one is made here. A window
    // that is still visible is kept with its contents and only brought to the front.
    if (!optimalIntervalWindow_) optimalIntervalWindow_ = new OptimalIntervalWindow(state_, platform_, this, runner());
    optimalIntervalWindow_->show();
    optimalIntervalWindow_->raise();
    optimalIntervalWindow_->activateWindow();
}

// Used when a command has already decided to end the program. quitting_ has to be set before
// close(), because closeEvent then accepts at once and does not ask the core a second time.
void MainWindow::quitNow() {
    quitting_ = true;
    optionsDialog_->hide();
    close();
    if (onQuit)
        onQuit();
    else
        QCoreApplication::quit();
}

// A close by the user is put to the core, which may refuse it; then the event is ignored and the
// window stays. A close that comes from quitNow is accepted straight away.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    armDeferredRefresh();
    // Stay is the starting value, so if the command fails before it delivers an outcome, the
    // window remains open.
    CloseOutcome outcome = CloseOutcome::Stay;
    runCommand([&] { outcome = closeMainWindow(state_, platform_); }, {RetryPolicy::None, false});
    if (outcome == CloseOutcome::Quit) {
        // Any later close event now takes the short way at the top.
        quitting_ = true;
        optionsDialog_->hide();
        event->accept();
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
        return;
    }
    event->ignore();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) onActivated();
    return QMainWindow::event(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    arrangeLayout();
}

void MainWindow::onActivated() {
    if (backdrop_) backdrop_->close();
    // While a cover percentage is pending the pointer keeps its shape; at 0 it goes back to the
    // arrow.
    if (state_.addCoverPercent == 0) state_.view.pointer = CanvasPointer::Arrow;
    tableCanvas_->updateCursor();
}

// Places everything in body_ by hand; only the insides of the toolbar and status panel use
// layouts. With a body of 1024 by 680 the canvas frame starts at (10, 74) and measures 1024 - 42 =
// 982 by 680 - 35 - 33 - 64 = 548. The row bars stand at its right edge and the column bars at its
// lower edge.
void MainWindow::arrangeLayout() {
    const int w = body_->width();
    const int sh = body_->height();
    // Too small a window keeps its layout and shows an empty canvas.
    const bool fits = width() > 300 && height() > 300;
    if (!fits) {
        // The old picture is dropped here. The command below then returns at once and, with fits
        // false, asks for no redraw, so the canvas stays empty until the window is large enough
        // again.
        state_.view.display.clear();
        tableCanvas_->update();
    }
    runCommand([&] {
        if (!fits) return;
        const QRect panel(10, 10 + kToolbarHeight, w - 42, sh - 35 - kStatusHeight - kToolbarHeight);
        canvasFrame_->setGeometry(panel);
        tableCanvas_->setGeometry(0, 0, panel.width(), panel.height());
        // The scroll range functions below get only state_, so the new canvas size must be stored
        // there before they are called.
        state_.view.canvas.width = panel.width();
        state_.view.canvas.height = panel.height();
        toolbarPanel_->setGeometry(0, 0, w, kToolbarHeight);
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Both row bars get the same place, and so do both column bars further down; which of them
        // is seen is decided by their Visible flags in the state.
        for (ScrollBarView* bar : {rowScrollBar_, matchingRowScrollBar_})
            bar->setGeometry(panel.x() + panel.width(), panel.y(), extent, panel.height());
        armDeferredRefresh();
        fitSpeciesScrollRange(state_);
        for (ScrollBarView* bar : {columnScrollBar_, matchingColumnScrollBar_})
            bar->setGeometry(panel.x(), panel.y() + panel.height(), panel.width(), extent);
        statusPanel_->setGeometry(0, sh - kStatusHeight, w, kStatusHeight);
        statusBanner_->setGeometry(0, 0, w - 8, kStatusHeight);
        // The lower limit of 1 keeps the requested picture from having no width in a very narrow
        // body.
        statusBanner_->setPixmap(bannerPicture(std::max(1, w - 8), kStatusHeight));
        // Puts the banner behind the captions and values, which are its siblings and would
        // otherwise be covered.
        statusBanner_->lower();
        statusPanel_->setVisible(true);
        scrollBarCorner_->setGeometry(rowScrollBar_->x(), columnScrollBar_->y(), extent, extent);
        // A page is the number of rows that fit the canvas, less 10. A height of 548 with rows of
        // 16 gives 34.25 - 10 = 24.25, so a page moves 24 rows.
        state_.view.speciesScroll.LargeChange =
            static_cast<std::int32_t>(roundHalfEven(static_cast<double>(panel.height()) / state_.view.canvas.rowHeight - 10));
        setReleveScrollRange(state_);
    }, {RetryPolicy::Rerun, fits});
    showHourglass();
    if (state_.addCoverPercent == 0) state_.view.pointer = CanvasPointer::Arrow;
    tableCanvas_->updateCursor();
}

void MainWindow::tickClock() {
    // Stays 0 when the guard stops the tick, so the icon then falls back to the first frame. The
    // tick uses the guard alone and not runner_.run, which would redraw or refresh the whole
    // window every 400 ms.
    int frame = 0;
    // The clock changes no table data and paints only its own labels.
    runner_.guard().run(platform_, [&] { frame = kavro::tickRunningClock(state_, platform_); });
    const QPixmap icon = iconFrame(frame);
    setWindowIcon(QIcon(icon));
    clockIcon_->setPixmap(icon.scaled(25, 25, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    totalTimeLabel_->setText(fromCp1250(state_.shell.totalTimeLabel));
}

// Starting the timer again restarts its 50 ms, so several calls in quick succession end in a
// single refresh.
void MainWindow::armDeferredRefresh() { deferredRefreshTimer_.start(); }

// Each timer remembers in a property whether it was running, so that resuming wakes only those.
// Pause and resume must alternate: a second pause would record the stopped timers as idle. A
// resumed timer begins its full interval again; a move-to-end mode paused after 15 s has another
// 20 s to run.
void MainWindow::pauseTimers(bool paused) {
    for (QTimer* t : {&clockTimer_, &moveToEndTimer_, &deferredRefreshTimer_}) {
        if (paused) {
            t->setProperty("pausedActive", t->isActive());
            t->stop();
        } else if (t->property("pausedActive").toBool()) {
            t->start();
        }
    }
}

// Copies the whole state into the widgets; the runner calls it after a command, and the deferred
// timer may call it too. It makes no new canvas picture and only has the installed one painted
// again. Setting widgets here must not start commands, which is why refreshToolbar blocks the
// selectors while it sets them.
void MainWindow::refreshWindow() {
    setWindowTitle(fromCp1250(state_.caption));
    for (ScrollBarView* bar : {rowScrollBar_, matchingRowScrollBar_, columnScrollBar_, matchingColumnScrollBar_}) bar->sync();
    refreshToolbar();
    refreshMenus();
    // While the cluster dendrogram stands on the canvas only the viewer's toggle takes input.
    const bool treeShown = state_.clusters.viewer.treeMode;
    // The menu bar lies outside body_, so the two are switched separately.
    menuBar()->setEnabled(!treeShown);
    body_->setEnabled(!treeShown);
    tableCanvas_->updateCursor();
    tableCanvas_->update();
    if (auto* list = canvasFrame_->findChild<ReleveListView*>(QString(), Qt::FindDirectChildrenOnly)) list->sync(state_.releveList);
    // The move-to-end mode ends 20 s after it was switched on.
    if (state_.shell.moveToEndMode == 1 && lastMoveToEndMode_ != 1) {
        moveToEndTimer_.start(20000);
        shortHelp_->setText(QStringLiteral("Move relevés to the end of table"));
    }
    // Remembering the mode limits the start above to the moment it is switched on. Later refreshes
    // in the same mode do not prolong the 20 s; only a press on the table does.
    lastMoveToEndMode_ = state_.shell.moveToEndMode;
    // Followers whose owner has been destroyed are removed here, so nobody has to sign off.
    std::erase_if(refreshFollowers_, [](const auto& f) { return f.first.isNull(); });
    // A follower may run a command, which refreshes again: walk a copy.
    const auto followers = refreshFollowers_;
    // The owner is tested again at each step because an earlier follower may have destroyed it
    // during this walk.
    for (const auto& [owner, follow] : followers)
        if (owner) follow();
}

// Has follow called at the end of every refresh for as long as owner lives. Registering the same
// owner twice adds a second call.
void MainWindow::followRefresh(QObject* owner, std::function<void()> follow) {
    refreshFollowers_.emplace_back(owner, std::move(follow));
}

void MainWindow::refreshToolbar() {
    // The prompt of a pending pick stands in the short-help field while it waits.
    const QString prompt = fromCp1250(state_.gesture.shortHelp);
    // The field is shared with other messages, such as the move-to-end prompt. It is therefore
    // cleared only if it still holds this very prompt; text() returns the full text even when the
    // label draws it shortened.
    if (state_.gesture.shortHelpShown)
        shortHelp_->setText(prompt);
    else if (!prompt.isEmpty() && shortHelp_->text() == prompt)
        shortHelp_->clear();
    // From here to the reset the selectors' handlers return at once, so copying the state into
    // them starts no command.
    syncingSelectors_ = true;
    speciesColourSelector_->setCurrentIndex(state_.selectors.speciesColourIndex);
    releveColourSelector_->setCurrentIndex(state_.selectors.releveColourIndex);
    mergeColourSelector_->setCurrentIndex(state_.selectors.mergeColourIndex);
    separatorLevelList_->setCurrentIndex(state_.selectors.separatorLevelIndex);
    separatorHierarchyBox_->setChecked(state_.selectors.separatorHierarchy);
    syncingSelectors_ = false;
    // The colour is read from the selector's current item, so these lines must follow the
    // setCurrentIndex calls above.
    setBackColour(speciesColourLabel_, speciesColourSelector_->currentData().toInt());
    setBackColour(releveColourLabel_, releveColourSelector_->currentData().toInt());
    setBackColour(mergeColourLabel_, mergeColourSelector_->currentData().toInt());
    fidelityButton_->setText(fromCp1250(state_.fidelityButtonCaption));
    totalTimeLabel_->setText(fromCp1250(state_.shell.totalTimeLabel));
    const bool find = state_.menus.findReleveChecked;
    // Must be read before setVisible below changes it. It is true only in the refresh that brings
    // the box up, so later refreshes do not pull the focus away from the table.
    const bool findOpening = find && findBox_->isHidden();
    findBox_->setVisible(find);
    findButton_->setVisible(find);
    speciesStatus_->setVisible(!find);
    // The find box takes the focus when it comes up.
    if (findOpening) findBox_->setFocus();
    const Table& t = state_.table;
    const std::int32_t row = state_.view.currentSpeciesRow;
    speciesStatus_->setText(fromCp1250(currentSpeciesStatusText(state_)));
    // The tooltip holds the whole text, for when the label has to shorten it.
    speciesStatus_->setToolTip(speciesStatus_->text());
    // Rows count from 1. Row 0, or a row beyond the shown species, clears the field and keeps the
    // frequency lookup within the shown rows.
    if (row >= 1 && row <= t.shownSpeciesCount)
        speciesFrequencyStatus_->setText(QString::number(t.speciesFrequencies[row]));
    else
        speciesFrequencyStatus_->clear();
    if (auto* layers = qobject_cast<LayerViewButton*>(toolButton(QStringLiteral("layerViewButton")))) layers->sync();
    refreshToolbarPictures();
    // The extended head takes the species side of the toolbar away, a
    // synoptic table the relevé side; the species statistics the whole panel.
    for (ImageButton* b : imageButtons_) b->setVisible(toolbarItemShown(state_, b->objectName().toStdString()));
    // Visibility is decided by object name, so renaming a widget changes which rule applies to it.
    // The selectors and strips below pass their names as literals instead.
    for (QWidget* w : std::initializer_list<QWidget*>{speciesColourLabel_, releveColourLabel_, mergeColourLabel_, fidelityButton_, nameColumnMarker_, dataColumnMarker_})
        w->setVisible(toolbarItemShown(state_, w->objectName().toStdString()));
    // A narrow window keeps the fidelity button and drops its caption.
    statisticsCaption_->setVisible(toolbarItemShown(state_, "statisticsLabel") && body_->width() >= 960);
    speciesColourSelector_->setVisible(toolbarItemShown(state_, "speciesColourSelector"));
    releveColourSelector_->setVisible(toolbarItemShown(state_, "releveColourSelector"));
    releveColourStrip_->setVisible(toolbarItemShown(state_, "releveColourStrip"));
    speciesColourStrip_->setVisible(toolbarItemShown(state_, "speciesColourStrip"));
    findButton_->setText(QString::fromStdString(findButtonCaption(state_)));
    toolbarPanel_->setEnabled(state_.view.toolbarEnabled);
    // Comes at the end because the marker positions depend on the view as the last redraw left it.
    placeColumnMarkers();
    releveNumberStatus_->setText(fromCp1250(currentReleveNumber(state_)));
    releveSecondNumberStatus_->setText(fromCp1250(currentReleveSecondNumber(state_)));
    rowStatus_->setText(QString::fromStdString(state_.gesture.statusRow));
    columnStatus_->setText(QString::fromStdString(state_.gesture.statusColumn));
    // A narrow window drops the pointer's row and column before the clock.
    for (QWidget* w : std::initializer_list<QWidget*>{rowCaption_, rowStatus_, columnCaption_, columnStatus_})
        w->setVisible(body_->width() >= 1000);
}

// Brings captions, enabled state, visibility and check marks of the menus in line with the state.
// It passes over the command table twice, first for the items and then for the submenus, and
// treats the recent files last.
void MainWindow::refreshMenus() {
    const bool allEnabled = state_.menus.menusEnabled;
    for (int i = 0; i < kTopMenuCount; ++i)
        if (QMenu* m = topMenu(i)) m->menuAction()->setEnabled(allEnabled && state_.shell.topMenusEnabled[i]);
    const auto& computed = state_.shell.menuItems;
    for (const MenuEntry& entry : commandTable()) {
        if (entry.kind != EntryKind::Item) continue;
        QAction* a = actions_.value(QString::fromStdString(entry.id));
        if (!a) continue;
        const auto it = computed.find(entry.id);
        // A command may have computed a state for this item; otherwise a default one is used and
        // the caption falls back to the one in the table.
        const MenuItemState item = it != computed.end() ? it->second : MenuItemState{};
        a->setText(fromCp1250(item.caption.empty() ? entry.caption : item.caption));
        // Both sources must agree: the computed state and the entry's own test, if it has one.
        a->setEnabled(item.enabled && (!entry.enabled || entry.enabled(state_)));
        a->setVisible(item.visible);
        // Setting the mark from code does not emit triggered, so no command runs.
        if (entry.checked) a->setChecked(entry.checked(state_));
    }
    // A submenu with a check mark (Species Data > Layer View), one the state disables, or one whose
    // caption a command computes (the current species of Interspecific Associations).
    for (const MenuEntry& entry : commandTable()) {
        // Top-level menus are left out; they were dealt with at the start of this function.
        if (entry.kind != EntryKind::Menu || entry.parent.empty()) continue;
        QMenu* m = menus_.value(QString::fromStdString(entry.id));
        if (!m) continue;
        if (const auto it = computed.find(entry.id); it != computed.end() && !it->second.caption.empty())
            m->setTitle(fromCp1250(it->second.caption));
        if (entry.enabled) m->menuAction()->setEnabled(entry.enabled(state_));
        if (!entry.checked) continue;
        m->menuAction()->setCheckable(true);
        m->menuAction()->setChecked(entry.checked(state_));
    }
    // Has to follow the pass over the items, which sets the same four actions, file(41) to
    // file(44), from the general rules. An entry without a file name stays hidden even if it is
    // marked visible.
    for (int k = 0; k < 4; ++k) {
        QAction* a = actions_.value(QStringLiteral("file(%1)").arg(41 + k));
        const MenuItemState& item = state_.shell.recentFileItems[k];
        if (!item.caption.empty()) a->setText(fromCp1250(item.caption));
        a->setVisible(item.visible && !item.caption.empty());
    }
}

}  // namespace kavro::gui
