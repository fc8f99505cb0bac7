#include "links/link_menu.h"

#include "design/design_window.h"
#include "links/event_record.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace orvane {

namespace {

QHash<QString, LinkCommandHandler>& handlers()
{
    static QHash<QString, LinkCommandHandler> table;
    return table;
}

} // namespace

const QList<LinkKindItem>& LinkKindItems()
{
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

void SetLinkCommandHandler(const QString& itemName, LinkCommandHandler handler)
{
    if (handler)
        handlers().insert(itemName, std::move(handler));
    else
        handlers().remove(itemName);
}

void ResetLinkCommandHandlers()
{
    handlers().clear();
}

LinkCommandHandler LinkCommand(const QString& itemName)
{
    return handlers().value(itemName);
}

void BuildLinkMenu(DesignWindow& window, QMenu& menu, std::function<void()> deleteLink)
{
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().first();
    auto item = [&](QMenu& into, QAction* before, const QString& name, const QString& caption) {
        auto* action = new QAction(caption, &into);
        action->setObjectName(name);
        into.insertAction(before, action);
        return action;
    };

    QAction* perform = item(menu, first, kPerformLinkItem, QStringLiteral("&Preform Link"));
    QObject::connect(perform, &QAction::triggered, &window, [&window] {
        if (const LinkCommandHandler h = LinkCommand(kPerformLinkItem))
            h(window);
    });
    QAction* remove = item(menu, first, kDeleteLinkItem, QStringLiteral("&Delete Link"));
    QObject::connect(remove, &QAction::triggered, &window, std::move(deleteLink));

    auto* setup = new QMenu(QStringLiteral("&Setup Link"), &menu);
    setup->setObjectName(kSetupLinkMenu);
    menu.insertMenu(first, setup);
    auto* table = new QMenu(QStringLiteral("Table"), setup);
    table->setObjectName(kTableLinkMenu);
    setup->addMenu(table);

    for (const LinkKindItem& k : LinkKindItems()) {
        const bool inTable = k.kind == DisplayTable || k.kind == ShowTableResult;
        QAction* action = item(inTable ? *table : *setup, nullptr, QLatin1String(k.name),
                               QLatin1String(k.caption));
        action->setCheckable(true);
        const QString name = action->objectName();
        QObject::connect(action, &QAction::triggered, &window, [&window, action, name](bool on) {
            if (const LinkCommandHandler h = LinkCommand(name)) {
                h(window);
                return;
            }
            // Not set up yet: the click leaves the mark as the current event's kind put it.
            action->setChecked(!on);
        });
    }
}

} // namespace orvane
