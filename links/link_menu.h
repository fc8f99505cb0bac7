#pragma once

#include "common/object_names.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QAction;
class QMenu;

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

/**
 * What a Link menu command does in a design window: "&Preform Link" (kPerformLinkItem) and
 * the eight kind items (their names in LinkKindItems). Until a handler is set, a command does
 * nothing, and a kind item keeps the check mark it had.
 */
using LinkCommandHandler = std::function<void(DesignWindow&)>;
void SetLinkCommandHandler(const QString& itemName, LinkCommandHandler handler);
/** Forgets every handler, as before the link setup registers its own. */
void ResetLinkCommandHandlers();
LinkCommandHandler LinkCommand(const QString& itemName);

/**
 * Fills menu with "&Preform Link", "&Delete Link" and the "&Setup Link" submenu (with its
 * "Table" submenu), ahead of any item it holds. deleteLink runs "&Delete Link".
 */
void BuildLinkMenu(DesignWindow& window, QMenu& menu, std::function<void()> deleteLink);

} // namespace orvane
