#pragma once

#include <QtGlobal>

class QPaintDevice;

namespace orvane {

/** Picture numbers of the provider: items, +200 black and white, +300 masks. */
constexpr int kStartupPicture = 9000;

/** Paints the program's numbered pictures (graphics items, their masks, the start-up picture). */
class GraphicsProvider
{
public:
    virtual ~GraphicsProvider() = default;
    /** Paints picture number into device at its top-left corner; false when there is no such
     * picture. */
    virtual bool paint(QPaintDevice& device, int number) = 0;
};

/** Installs the provider (not owned); nullptr removes it, and then nothing is painted. */
void setGraphicsProvider(GraphicsProvider* provider);

/** Paints picture number into device through the installed provider; 0 when nothing was painted. */
qint16 cmonster(QPaintDevice& device, int number);

} // namespace orvane
