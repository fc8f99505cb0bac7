#pragma once

#include <QIcon>

namespace orvane {

/** The program icon: a dotted map sheet with a door and stairs, drawn at each size it is shown. */
QIcon AppIcon();

} // namespace orvane
