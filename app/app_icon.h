#pragma once

#include <QIcon>
#include <QImage>

namespace orvane {

/** The program icon: a dotted map sheet with a door and stairs, drawn at each size it is shown. */
QIcon AppIcon();
/** The icon drawn at one size, as the icon theme files are made. */
QImage AppIconImage(int size);

} // namespace orvane
