/*
 * Keeps the one list that ties each event kind to its menu item, and builds the Link menu's
 * commands. Item names for registration come from the same list that LinkEvents uses to find the
 * items again, so the two agree. RegisterLinkMenu makes the frame into whose submenus the kind
 * commands are placed.
 */
#include "links/link_menu.h"

#include "links/event_record.h"
#include "links/link_events.h"

namespace orvane {

const QList<LinkKindItem>& LinkKindItems()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<LinkKindItem> items = {
        {"LDISPLAYATABLE", "Display A Table", DisplayTable},
        {"LSHOWRESULTSOFTABLE", "Show Results of Table", ShowTableResult},
        {"LROLLDICE", "Roll Dice", RollDice},
        {"LSHOWBITMAP", "Show Bitmap", ShowBitmap},
        {"LSHOWGIF", "Show GIF", ShowGif},
        {"LPLAYWAV", "Play WAV", PlayWave},
        {"LJUMPTODUNGEON", "Jump To Dungeon", JumpToDungeon},
        {"LTEXTFILE", "Link Text File", ShowTextFile},
    };
    return items;
}

QString LinkKindItemName(qint16 kind)
{
    for (const LinkKindItem& k : LinkKindItems()) {
        if (k.kind == kind)
            return QLatin1String(k.name);
    }
    return {};
}

DesignCommand LinkKindCommand(qint16 kind, const MenuPlace& place,
                              std::function<void(DesignWindow&)> handler)
{
    // A kind outside the list leaves both name and caption empty, so callers should pass a listed
    // kind.
    QString caption;
    for (const LinkKindItem& k : LinkKindItems()) {
        if (k.kind == kind)
            caption = QLatin1String(k.caption);
    }
    DesignCommand command{LinkKindItemName(kind), caption, place, {}, std::move(handler)};
    command.checkable = true;
    return command;
}

void RegisterLinkMenu()
{
    RegisterDesignCommand({kDeleteLinkItem,
                           QStringLiteral("&Delete Link"),
                           MenuPlace::AtEnd(kLinkMenu),
                           {},
                           [](DesignWindow& window) {
                               // The events are looked up at each click; a window without them
                               // ignores the command.
                               if (LinkEvents* events = LinkEvents::of(window))
                                   events->deleteLink();
                           }});
    // Registered from the outside in: this place names the item registered above, and the Table
    // submenu goes into this one.
    DesignCommand setup{kSetupLinkMenu, QStringLiteral("&Setup Link"),
                        MenuPlace::After(kLinkMenu, kDeleteLinkItem)};
    setup.submenu = true;
    RegisterDesignCommand(setup);
    DesignCommand table{kTableLinkMenu, QStringLiteral("Table"), MenuPlace::AtEnd(kSetupLinkMenu)};
    table.submenu = true;
    RegisterDesignCommand(table);
}

} // namespace orvane
