#pragma once
// Program Info: version, installation date, limits and the total running time.

#include <QDialog>
#include <QLabel>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class ProgramInfoDialog : public QDialog {
    Q_OBJECT
public:
    ProgramInfoDialog(AppState& state, Platform& platform, QWidget* parent = nullptr);

    // The value shown beside a caption ("Program version:", ...), for tests.
    QString value(const QString& caption) const;

private:
    QLabel* addField(const QString& caption, int row);
    std::vector<std::pair<QString, QLabel*>> fields_;
};

}  // namespace kavro::gui
