/*
 * Shows the result of a response curve run: R's PNG on the left and a two-column grid of names and
 * values on the right. The constructor takes over the ResponseGraph and fills the grid once, by
 * listGroup() for mode 1 and by listOneSpecies() otherwise. In a group, chooseValue() changes
 * displayedValueIndex_ and has the grid listed again. Both listings go through addLine(), which
 * also records each line as text in lines_, so grid and text stay in step.
 */
#include "gui/dialogs/indicators/response_graph_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/indicators/response_curves.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kLightOrange(255, 192, 128);
const QColor kOrange(255, 128, 0);

// Text that parseNumber cannot read is returned as it came, so a non-numeric entry is still shown.
std::string withPattern(std::string text, std::string_view pattern) {
    const auto value = parseNumber(text);
    return value ? formatNumber(*value, pattern) : text;
}

// The first five fields of a block: a decimal comma read as a point.
std::string oneSpeciesValue(std::string text) {
    if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    return withPattern(text, "0.00##");
}

}  // namespace

ResponseGraphWindow::ResponseGraphWindow(ResponseGraph graph, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), graph_(std::move(graph)) {
    setObjectName(QStringLiteral("ResponseGraphWindow"));
    setModal(true);
    auto* layout = bannerDialog(this, 600, QStringLiteral("Species Response Curves - Graphic Result"),
                                arialFont(12, true), 10, 6);
    // Our banner's own caption, at its lower left.
    auto* banner = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
    // The caption is a child of the banner label, the first item of the layout, so its position
    // below is relative to the banner and not to the dialog.
    bannerCaption_ = new QLabel(QStringLiteral("Slate gradient"), banner);
    bannerCaption_->setObjectName(QStringLiteral("bannerCaption"));
    QFont small = arialFont(6, true);
    small.setItalic(true);
    bannerCaption_->setFont(small);
    // Light grey that still reads over the light end of the banner.
    setCaptionColour(bannerCaption_, QColor(240, 240, 240));
    // The caption is in no layout, so it must be sized by hand before its height is used. Its
    // lower edge lands at y = 26: a height of 10 puts the top at 16.
    bannerCaption_->adjustSize();
    bannerCaption_->move(4, 26 - bannerCaption_->height());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 10, 0);
    picture_ = new QLabel(this);
    QPixmap pixmap;
    if (pixmap.loadFromData(reinterpret_cast<const uchar*>(graph_.png.data()), static_cast<uint>(graph_.png.size()),
                            "PNG"))
        picture_->setPixmap(pixmap);
    else
        picture_->setText(QStringLiteral("R's graph could not be read."));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(picture_, 0, Qt::AlignTop);

    auto* side = new QVBoxLayout;
    auto* frame = new QGroupBox(QStringLiteral("Displayed values:  "), this);
    valueFrame_ = frame;
    frame->setFont(arialFont(8.25, true));
    setCaptionColour(frame, kLightOrange);
    auto* options = new QVBoxLayout(frame);
    valueChoice_ = new QButtonGroup(frame);
    // The ids are field positions and not the display order: Interval is shown fourth but has id
    // 4, Optimum-prob is shown last with id 3. listGroup() finds the value in field id + 1.
    const std::pair<const char*, int> choices[] = {
        {"Optimum", 0}, {"Minimum", 1}, {"Maximum", 2}, {"Interval", 4}, {"Optimum-prob", 3}};
    for (const auto& [caption, index] : choices) {
        auto* option = new QRadioButton(QString::fromLatin1(caption), frame);
        option->setFont(arialFont(8.25, true));
        setCaptionColour(option, kOrange);
        valueChoice_->addButton(option, index);
        options->addWidget(option);
    }
    valueChoice_->button(0)->setChecked(true);
    // idClicked is emitted for user clicks only, so the setChecked() in chooseValue() does not
    // call back into it.
    connect(valueChoice_, &QButtonGroup::idClicked, this, [this](int id) { chooseValue(id); });
    side->addWidget(frame, 0, Qt::AlignRight);
    side->addWidget(colouredLabel(QStringLiteral("Values:"), kOrange, arialFont(9, true), this));
    listHolder_ = new QWidget(this);
    list_ = new QGridLayout(listHolder_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setVerticalSpacing(2);
    list_->setHorizontalSpacing(16);
    side->addWidget(listHolder_);
    countLabel_ = colouredLabel(QString(), Qt::white, arialFont(8), this);
    countLabel_->setText(QStringLiteral("Relev\u00e9s used: %1; left out (no number or outside the "
                                        "transformation): %2")
                             .arg(graph_.relevesUsed)
                             .arg(graph_.relevesLeftOut));
    countLabel_->setWordWrap(true);
    side->addWidget(countLabel_);
    side->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    closeButton_->setDefault(true);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(closeButton_);
    side->addLayout(buttons);
    body->addLayout(side, 1);
    layout->addLayout(body);

    // The grid and its holder must exist by now, as both listings add to them. The choice of value
    // only serves a group and is hidden for one species.
    if (graph_.mode == 1) {
        listGroup();
    } else {
        frame->hide();
        listOneSpecies();
    }
    centreOnScreen(this);
}

void ResponseGraphWindow::addLine(const QString& name, const QString& value, const QColor& nameColour, bool gap) {
    // QGridLayout never lowers its row count, so lines listed anew go below the emptied rows.
    const int row = list_->rowCount();
    if (gap) {
        // Setting the height creates the spacer row, so the nested call gets the next one: with 5
        // rows the gap is row 5 and the line row 6. The nested call leaves gap at false and so
        // ends there.
        list_->setRowMinimumHeight(row, 8);
        lines_ << QString();
        addLine(name, value, nameColour);
        return;
    }
    list_->addWidget(colouredLabel(name, nameColour, arialFont(9, true), listHolder_), row, 0);
    list_->addWidget(colouredLabel(value, Qt::white, arialFont(9), listHolder_), row, 1);
    lines_ << name + QLatin1Char('\t') + value;
}

void ResponseGraphWindow::listGroup() {
    // takeAt() hands over the layout item, which does not own its widget; both have to be deleted,
    // or the old labels would stay visible.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lines_.clear();
    // Field 0 of a row is the species name, so the values start at 1: Interval, index 4, is field
    // 5.
    const auto field = static_cast<std::size_t>(displayedValueIndex_) + 1;
    sortResponseRows(graph_.rows, field);
    for (const std::vector<std::string>& row : graph_.rows) {
        // The name is cut to 30 bytes before conversion; CP1250 has one byte per character, so no
        // character is split. Each row needs at least its name field, while a missing value is
        // shown as empty text.
        const QString name = fromCp1250(row[0].substr(0, 30));
        addLine(name, fromCp1250(withPattern(field < row.size() ? row[field] : std::string(), "0.0####")),
                kLightOrange);
    }
}

void ResponseGraphWindow::listOneSpecies() {
    bool gap = false;
    for (std::size_t f = 0; f < graph_.heading.size() && f < graph_.values.size(); ++f) {
        // Fields come in blocks of six, so f = 5, 11, 17 end a block. The sixth is shown as it
        // stands, the five before it as formatted numbers.
        const bool lastOfBlock = f % 6 == 5;
        const std::string& heading = graph_.heading[f];
        if (trim(heading).empty()) {
            // A gap is only remembered here and drawn before the next line that is shown. Several
            // blocks without headings thus leave one gap, and none follows the last line.
            gap = gap || (lastOfBlock && f + 1 < graph_.heading.size());
            continue;
        }
        const std::string value = lastOfBlock ? graph_.values[f] : oneSpeciesValue(graph_.values[f]);
        addLine(fromCp1250(heading) + QLatin1Char(':'), fromCp1250(value), kLightOrange, gap);
        gap = lastOfBlock;
    }
}

void ResponseGraphWindow::chooseValue(int index) {
    // Values outside 0 to 4 are moved to the nearest end: 7 becomes 4. For one species only the
    // index and the button change.
    displayedValueIndex_ = std::clamp(index, 0, 4);
    if (QAbstractButton* b = valueChoice_->button(displayedValueIndex_)) b->setChecked(true);
    if (graph_.mode == 1) listGroup();
}

QStringList ResponseGraphWindow::lines() const { return lines_; }

}  // namespace kavro::gui
