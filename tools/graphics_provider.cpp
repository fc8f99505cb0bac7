/*
 * Holds the one installed picture provider and forwards cmonster's painting to it, with 0 as the
 * answer when none is installed.
 */
#include "tools/graphics_provider.h"

namespace orvane {

namespace {
GraphicsProvider*& installed()
{
    static GraphicsProvider* provider = nullptr;
    return provider;
}
} // namespace

void setGraphicsProvider(GraphicsProvider* provider)
{
    installed() = provider;
}

qint16 cmonster(QPaintDevice& device, int number)
{
    GraphicsProvider* provider = installed();
    return provider && provider->paint(device, number) ? 1 : 0;
}

} // namespace orvane
