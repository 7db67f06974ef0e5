#pragma once
// The toolbar's button pictures, drawn here with QPainter (24 x 22 pixels).

#include <QIcon>
#include <QPixmap>

namespace kavro::gui {

enum class ToolbarPicture { Open, Save, SmallerFont, LargerFont, Find, FindOpen };

QPixmap toolbarPixmap(ToolbarPicture picture, bool pressed = false);
QIcon toolbarIcon(ToolbarPicture picture);

}  // namespace kavro::gui
