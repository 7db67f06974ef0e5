#include "gui/toolbar/hierarchy_selector.h"

#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "core/app/view/separator_hierarchy.h"
#include "gui/command_runner.h"

namespace kavro::gui {

HierarchySelector::HierarchySelector(AppState& state, CommandRunner& runner, QWidget* parent)
    : QWidget(parent), state_(state), runner_(runner) {
    setObjectName(QStringLiteral("SeparatorHierarchy"));
    check1_ = new QCheckBox(this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setFocusPolicy(Qt::NoFocus);
    label11_ = new QLabel(QStringLiteral("Separator hierarchy"), this);
    label11_->setObjectName(QStringLiteral("Label11"));
    // Two short lines keep the toolbar narrow enough for small windows.
    label11_->setWordWrap(true);
    label11_->setFixedWidth(label11_->fontMetrics().horizontalAdvance(QStringLiteral("hierarchy")) + 4);
    label11_->setBuddy(check1_);
    combo4_ = new QComboBox(this);
    combo4_->setObjectName(QStringLiteral("Combo4"));
    combo4_->setFocusPolicy(Qt::NoFocus);
    for (int level = 1; level <= static_cast<int>(kSeparatorLevelPenStyles.size()); ++level)
        combo4_->addItem(QString::number(level), kSeparatorLevelPenStyles[static_cast<std::size_t>(level - 1)]);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    h->addWidget(check1_);
    h->addWidget(label11_);
    h->addWidget(combo4_);

    // A change of either control, by the user or by code, runs its handler;
    // the refresh only sets them to what the state holds, which runs nothing.
    connect(check1_, &QCheckBox::toggled, this, [this](bool on) {
        if (on == state_.selectors.separatorHierarchy) return;
        runner_.run([this, on] { Check1_Click(state_, on); });
    });
    connect(combo4_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index == state_.selectors.separatorLevelIndex) return;
        runner_.run([this, index] { Combo4_Click(state_, index); });
    });
}

}  // namespace kavro::gui
