/*
 * Hooks links into the program: one call registers an extension that makes a LinkEvents for a
 * design window, the event-area tool, the menu, setup and target registrations, and the handlers
 * that save and load links.
 */
#include "links/links_feature.h"

#include "design/design_commands.h"
#include "design/dungeon_commands.h"
#include "links/event_area_tool.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_setup.h"
#include "links/link_targets.h"
#include "tools/tool_registry.h"

namespace orvane {

void RegisterLinks()
{
    RegisterDesignWindowExtension(QStringLiteral("links"),
                                  [](DesignWindow& window) { new LinkEvents(window); });
    RegisterTool(EventAreaTool::type());
    RegisterLinkMenu();
    RegisterLinkSetupCommands();
    RegisterLinkTargets();
    // Neither lambda captures anything, so both stay usable after this function returns; window
    // and paths arrive as arguments.
    SetLinkFileHandlers([](DesignWindow& window, const QString& path, const QString& directory,
                           bool module) { SaveLinks(window, path, directory, module); },
                        [](DesignWindow& window, const QString& path, const QString& directory) {
                            LoadLinks(window, path, directory);
                        });
}

} // namespace orvane
