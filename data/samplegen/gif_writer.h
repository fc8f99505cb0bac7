#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace orvane {

/**
 * An animated GIF of frames (all of the first frame's size), each shown delayCs hundredths of a
 * second, looping. Colours are those of the 16-colour standard table, nearest by distance;
 * Qt reads GIF but has no writer, so the sample module's picture is made here.
 */
QByteArray AnimatedGif(const QList<QImage>& frames, int delayCs);

} // namespace orvane
