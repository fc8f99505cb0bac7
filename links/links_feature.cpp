#include "links/links_feature.h"

#include "design/design_commands.h"
#include "links/link_events.h"

namespace orvane {

void RegisterLinks()
{
    RegisterDesignWindowExtension(QStringLiteral("links"),
                                  [](DesignWindow& window) { new LinkEvents(window); });
}

} // namespace orvane
