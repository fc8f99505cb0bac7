#include "links/links_feature.h"

#include "design/design_commands.h"
#include "design/dungeon_commands.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_setup.h"
#include "links/link_targets.h"

namespace orvane {

void RegisterLinks()
{
    RegisterDesignWindowExtension(QStringLiteral("links"),
                                  [](DesignWindow& window) { new LinkEvents(window); });
    SetEventAreaHooks(LinkEventAreaHooks());
    RegisterLinkMenu();
    RegisterLinkSetupCommands();
    RegisterLinkTargets();
    SetLinkFileHandlers([](DesignWindow& window, const QString& path, const QString& directory,
                           bool module) { SaveLinks(window, path, directory, module); },
                        [](DesignWindow& window, const QString& path, const QString& directory) {
                            LoadLinks(window, path, directory);
                        });
}

EventAreaHooks LinkEventAreaHooks()
{
    return {[](DesignWindow& window, QPoint p) {
                LinkEvents* events = LinkEvents::of(window);
                return !events || events->beginArea(p);
            },
            [](DesignWindow& window, QPoint p, QPoint q) {
                if (LinkEvents* events = LinkEvents::of(window))
                    events->finishArea(p, q);
            }};
}

} // namespace orvane
