#include "gui/toolbar/hierarchy_selector.h"

#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "core/app/view/separator_hierarchy.h"
#include "gui/command_runner.h"

namespace kavro::gui {

HierarchySelector::HierarchySelector(AppState& state, CommandRunner& runner, QWidget* parent)
    : QWidget(parent), state_(state), runner_(runner) {
    setObjectName(QStringLiteral("SeparatorHierarchy"));
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("separatorHierarchyBox"));
    box_->setFocusPolicy(Qt::NoFocus);
    caption_ = new QLabel(QStringLiteral("Separator hierarchy"), this);
    caption_->setObjectName(QStringLiteral("separatorHierarchyCaption"));
    // Two short lines keep the toolbar narrow enough for small windows.
    caption_->setWordWrap(true);
    caption_->setFixedWidth(caption_->fontMetrics().horizontalAdvance(QStringLiteral("hierarchy")) + 4);
    caption_->setBuddy(box_);
    levelList_ = new QComboBox(this);
    levelList_->setObjectName(QStringLiteral("separatorLevelList"));
    levelList_->setFocusPolicy(Qt::NoFocus);
    for (int level = 1; level <= static_cast<int>(kSeparatorLevelPenStyles.size()); ++level)
        levelList_->addItem(QString::number(level), kSeparatorLevelPenStyles[static_cast<std::size_t>(level - 1)]);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    h->addWidget(box_);
    h->addWidget(caption_);
    h->addWidget(levelList_);

    // A change of either control, by the user or by code, runs its handler;
    // the refresh only sets them to what the state holds, which runs nothing.
    connect(box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on == state_.selectors.separatorHierarchy) return;
        runner_.run([this, on] { switchSeparatorHierarchy(state_, on); });
    });
    connect(levelList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index == state_.selectors.separatorLevelIndex) return;
        runner_.run([this, index] { changeSeparatorLevel(state_, index); });
    });
}

}  // namespace kavro::gui
