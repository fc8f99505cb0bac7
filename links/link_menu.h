#pragma once

#include "design/design_commands.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace orvane {

class DesignWindow;

/** One of the eight items under "&Setup Link" that set an event's kind. */
struct LinkKindItem
{
    const char* name;
    const char* caption;
    qint16 kind;
};

/** The kind items in menu order: the two of "Table", then the six below it. */
const QList<LinkKindItem>& LinkKindItems();
/** The object name of kind's item, or an empty name for kinds without one (0 and 3). */
QString LinkKindItemName(qint16 kind);

/** The Link menu command of kind's item, which carries a check mark, at place. */
DesignCommand LinkKindCommand(qint16 kind, const MenuPlace& place,
                              std::function<void(DesignWindow&)> handler);

/**
 * The Link menu's frame: "&Delete Link" and the "&Setup Link" submenu with its "Table"
 * submenu. The features that perform events and set them up place their commands around them.
 */
void RegisterLinkMenu();

} // namespace orvane
