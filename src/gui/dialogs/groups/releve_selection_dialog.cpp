/*
 * Lets the user compose a Boolean query as plain text and passes it, with a colour index, to the
 * selection command. List entries and closing brackets are added at the end of the text, while the
 * other words go in at an insertion place that follows mouse clicks in the query box. That place
 * is a property of the parent widget, so it survives this window. Text is converted to code page
 * 1250 on its way to the core functions and back again for display. Commands go through the
 * runner, and every way of closing the dialog ends in done(), which saves the position and
 * schedules deletion.
 */
#include "gui/dialogs/groups/releve_selection_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/queries/query_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/queries/query_selection.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Counted in QString units; longer text is cut at the end by the textChanged handler.
constexpr int kMaxQueryLength = 25000;
// The insertion place outlives the window: it is kept on the main window.
constexpr const char* kInsertPositionProperty = "queryInsertPosition";

const WindowPositionSetting kPosition{Setting::releveSelectionDialogLeft, Setting::releveSelectionDialogTop};

// Red is in the lowest byte, then green, then blue, the reverse of the usual hex notation:
// 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives pure blue.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

ReleveSelectionDialog::ReleveSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ReleveSelectionDialog"));
    setModal(false);
    constexpr int kWidth = 520;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Relev\u00e9 Selection"), arialFont(14, true), 10, 6);

    auto* top = new QGridLayout;
    top->setContentsMargins(12, 4, 12, 4);
    auto* listLabel = colouredLabel(
        QStringLiteral("List of species groups defined in the table (At the first, it is necessary to add them into "
                       "the table from COCKTAIL GROUPS window)"),
        Qt::white, arialFont(8, true), this);
    listLabel->setWordWrap(true);
    top->addWidget(listLabel, 0, 0);
    groups_ = new QListWidget(this);
    groups_->setObjectName(QStringLiteral("groupList"));
    groups_->setMinimumHeight(150);
    top->addWidget(groups_, 1, 0);
    auto* colourLabel = colouredLabel(
        QStringLiteral("Colour for selection of relev\u00e9s which contain defined combination of relev\u00e9 groups "
                       "and dominant species."),
        Qt::white, arialFont(8, true), this);
    colourLabel->setWordWrap(true);
    top->addWidget(colourLabel, 0, 1);
    auto* frame = new QGroupBox(QStringLiteral("Relev\u00e9 selection "), this);
    setCaptionColour(frame, Qt::white);
    auto* frameLayout = new QVBoxLayout(frame);
    colours_ = new QButtonGroup(this);
    // The order must match the palette, because the position of a name serves both as palette
    // index and as button id.
    const char* names[] = {"White", "Red", "Blue", "Sea-green", "Green", "Yellow", "Violet", "Grey"};
    for (int i = 0; i < 8; ++i) {
        auto* option = new QRadioButton(QStringLiteral("   ") + QString::fromLatin1(names[i]), frame);
        option->setFont(arialFont(8, true));
        // The first entry takes a fixed white; the others show the species colour found at the
        // same index in the palette.
        setCaptionColour(option, i == 0 ? QColor(Qt::white) : rgbColour(colourPalette()[static_cast<std::size_t>(i)].speciesColour));
        // The id is what colourIndex() returns and makeSelection() passes on, so it has to stay
        // equal to the palette index.
        colours_->addButton(option, i);
        frameLayout->addWidget(option);
    }
    // Red is chosen and shown: the colour a selection takes unless changed.
    colours_->button(1)->setChecked(true);
    top->addWidget(frame, 1, 1);
    layout->addLayout(top);

    auto* ruleLabel = colouredLabel(
        QStringLiteral("Definition of queries must respect hierarchical structure of logical operators (see an "
                       "example below). Please, use the button 'Show definition' for the test of query correctness."),
        Qt::white, arialFont(8, true), this);
    ruleLabel->setWordWrap(true);
    ruleLabel->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(ruleLabel);
    query_ = new QPlainTextEdit(this);
    query_->setObjectName(QStringLiteral("queryBox"));
    query_->setMinimumHeight(140);
    // Mouse events of a text edit arrive at its viewport, so a filter on query_ itself would not
    // see the clicks that set the insertion place.
    query_->viewport()->installEventFilter(this);
    auto* queryRow = new QHBoxLayout;
    queryRow->setContentsMargins(12, 0, 12, 0);
    queryRow->addWidget(query_);
    layout->addLayout(queryRow);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(2);
    // DEL empties the whole query rather than one character. The closing round bracket is added at
    // the very end, whatever the insertion place; all the other words go through insertWord().
    for (const char* word : {"DEL", "NOT", "AND", "OR", "[", "{", "(", ")", "}", "]"}) {
        auto* b = new QPushButton(QString::fromLatin1(word), this);
        b->setFixedWidth(QString::fromLatin1(word).size() > 1 ? 40 : 24);
        buttons_.push_back(b);
        row->addWidget(b);
        const QString w = QString::fromLatin1(word);
        if (w == QStringLiteral("DEL"))
            connect(b, &QPushButton::clicked, this, [this] { query_->clear(); });
        else if (w == QStringLiteral(")"))
            connect(b, &QPushButton::clicked, this, [this] {
                // This path leaves the stored insertion place as it was, so the next word from
                // another button still goes in at the old place.
                query_->setPlainText(query_->toPlainText() + QStringLiteral(")"));
            });
        else
            connect(b, &QPushButton::clicked, this, [this, w] { insertWord(w); });
    }
    row->addStretch();
    auto* actions = new QVBoxLayout;
    auto* make = new QPushButton(QStringLiteral("&Make selection"), this);
    auto* show = new QPushButton(QStringLiteral("&Show definition"), this);
    buttons_.push_back(make);
    buttons_.push_back(show);
    actions->addWidget(make);
    actions->addWidget(show);
    row->addLayout(actions);
    layout->addLayout(row);
    connect(make, &QPushButton::clicked, this, [this] { makeSelection(); });
    connect(show, &QPushButton::clicked, this, [this] { showDefinition(); });

    auto* example = colouredLabel(
        QStringLiteral("Query example:   (((<### Koeleria macrantha>OR<### Stachys recta>)OR<### Stipa capillata>)AND("
                       "(<### Sesleria albicans>AND<Sesleria albicansUP10>)OR<Sesleria albicansUP20>))NOT(<### "
                       "Festuca pallens>OR<### Asplenium cuneifolium>)"),
        Qt::white, arialFont(8), this);
    example->setWordWrap(true);
    example->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(example);
    auto* closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(12, 0, 12, 0);
    closeRow->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    buttons_.push_back(close);
    closeRow->addWidget(close);
    layout->addLayout(closeRow);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Setting the text emits textChanged again, but the nested call finds the text within the
    // limit and stops. With 25003 characters the first call cuts to 25000, and the second tests
    // 25000 > 25000 and does nothing.
    connect(query_, &QPlainTextEdit::textChanged, this, [this] {
        if (query_->toPlainText().size() > kMaxQueryLength) query_->setPlainText(query_->toPlainText().left(kMaxQueryLength));
    });
    // A click on an entry, or moving to one with the keys, appends it; the
    // entry the list makes current when it takes the focus does not.
    groups_->installEventFilter(this);
    // A mouse click may also change the current item, but keyOnList_ is false unless a key is held
    // down in the list, so the entry is added only once.
    connect(groups_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { appendEntry(item->text()); });
    // The item is null when the list loses its current row, hence the test before its text is
    // read.
    connect(groups_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && keyOnList_) appendEntry(item->text());
    });
    mover(this, 2, kPosition, state_, platform_);
    // Comes after the connections, which does no harm because fillGroupList() blocks the list's
    // signals.
    fillGroupList();
}

// The caption must match exactly, including the ampersand of a shortcut: "&Close" is found,
// "Close" is not. Null means that no button matched.
QPushButton* ReleveSelectionDialog::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// The button group is exclusive and starts with id 1 checked, so the result stays within 0 to 7;
// checkedId() would give -1 only if nothing were checked.
int ReleveSelectionDialog::colourIndex() const { return colours_->checkedId(); }

// A property that was never set converts to 0, so the first word goes in at the start of the
// query. The same holds without a parent, where there is nowhere to keep the place.
int ReleveSelectionDialog::insertPosition() const {
    return parentWidget() ? parentWidget()->property(kInsertPositionProperty).toInt() : 0;
}

void ReleveSelectionDialog::setInsertPosition(int position) {
    if (parentWidget()) parentWidget()->setProperty(kInsertPositionProperty, position);
}

// Rebuilds the list from the table. Signals are blocked because clearing and refilling change the
// current item, and currentItemChanged could otherwise append an entry to the query while a key is
// held.
void ReleveSelectionDialog::fillGroupList() {
    const QSignalBlocker block(groups_);
    groups_->clear();
    for (const std::string& entry : groupRowEntries(state_.table)) groups_->addItem(fromCp1250(entry));
    // Leaves no row current, so moving to the first entry with the keys counts as a change and
    // appends it.
    groups_->setCurrentRow(-1);
}

// Code page 1250 uses one byte per character, so a cursor position in the box can serve as a byte
// offset into the converted text. The position returned with the new text becomes the insertion
// place for the next word, which lets several buttons be pressed in a row without a click in the
// box.
void ReleveSelectionDialog::insertWord(const QString& word) {
    // A negative place is raised to 0 before the cast, since as std::size_t it would become a huge
    // offset.
    const QueryEdit edit = insertQueryWord(toCp1250(query_->toPlainText()),
                                           static_cast<std::size_t>(std::max(insertPosition(), 0)), toCp1250(word));
    query_->setPlainText(fromCp1250(edit.text));
    // The button has taken the focus; giving it back lets the user go on typing at once.
    query_->setFocus();
    setInsertPosition(static_cast<int>(edit.position));
    QTextCursor cursor = query_->textCursor();
    // setPlainText() sends the cursor to the start, so it has to be set again afterwards. The
    // position is capped at the text length because QTextCursor refuses one beyond the end.
    cursor.setPosition(std::min(static_cast<int>(edit.position), static_cast<int>(query_->toPlainText().size())));
    query_->setTextCursor(cursor);
}

// Adds the entry through appendGroupTerm(), which receives the whole query, and ignores the stored
// insertion place.
void ReleveSelectionDialog::appendEntry(const QString& entry) {
    const QTextCursor cursor = query_->textCursor();
    query_->setPlainText(fromCp1250(appendGroupTerm(toCp1250(query_->toPlainText()), toCp1250(entry))));
    QTextCursor kept = query_->textCursor();
    kept.setPosition(std::min(cursor.position(), static_cast<int>(query_->toPlainText().size())));
    query_->setTextCursor(kept);
}

void ReleveSelectionDialog::makeSelection() {
    ReleveSelectionParams params;
    params.query = toCp1250(query_->toPlainText());
    params.colourIndex = colourIndex();
    // Stays false if the runner does not carry out the command, so the window then remains open
    // with its query.
    bool completed = false;
    runner_([&] { completed = makeReleveSelection(state_, platform_, params); });
    // Hiding does not pass through done(): the object, its query text and its chosen colour are
    // kept, and the window is not scheduled for deletion.
    if (completed) hide();
}

void ReleveSelectionDialog::showDefinition() {
    std::vector<std::string> lines;
    // A false result from the runner ends the method, so no empty view is opened after a failed
    // command.
    if (!runner_([&] { lines = showQueryDefinition(state_, platform_, toCp1250(query_->toPlainText())); })) return;
    QueryDefinitionView view(lines, this);
    view.exec();
}

// The dialog is modeless, so the table can change while another window is in use. The list is
// therefore read anew when the user comes back, before the base class handles the event.
bool ReleveSelectionDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn) fillGroupList();
    return QDialog::event(event);
}

// Only observes: each event goes on to the base class and is not consumed, so the box and the list
// still react to it. Typing or moving the cursor with the keys does not change the insertion
// place; only a mouse release does.
bool ReleveSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == query_->viewport() && event->type() == QEvent::MouseButtonRelease)
        setInsertPosition(query_->textCursor().position());
    // The filter sees the key press before the list moves its current row, so the flag is already
    // set when currentItemChanged arrives. When Tab brings the focus here, the press went to the
    // previous widget, and the row that becomes current is not appended.
    if (watched == groups_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        keyOnList_ = event->type() == QEvent::KeyPress;
    return QDialog::eventFilter(watched, event);
}

// Escape and the Close button both come here through reject(), so saving and deletion are needed
// in this one place only.
void ReleveSelectionDialog::done(int result) {
    // Close unloads the window: its position is kept, its query is lost.
    storePosition(this, kPosition, state_);
    // Must follow storePosition(), or the file would be written without the position just taken.
    writeSettingsFile(state_, platform_);
    QDialog::done(result);
    // deleteLater() waits for the event loop, so the object exists for a while after closing. With
    // its name emptied, a search for "ReleveSelectionDialog" no longer finds the closing window.
    setObjectName(QString());
    deleteLater();
}

// Copies the lines into the text box, so the vector is needed only during construction.
QueryDefinitionView::QueryDefinitionView(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("QueryDefinitionView"));
    setWindowTitle(QStringLiteral("Info for Selection of Relev\u00e9s"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // Without wrapping, each line of the tree stays on one row and its indentation remains
    // readable; long lines scroll sideways.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    text_->setFont(font);
    QString shown;
    // Every line gets its own line break, the last one included, so the text ends with an empty
    // row; no lines at all give an empty box.
    for (const std::string& line : lines) shown += fromCp1250(line) + QLatin1Char('\n');
    text_->setPlainText(shown);
    layout->addWidget(text_);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(700, 420);
    centreOnScreen(this);
}

}  // namespace kavro::gui
