#pragma once

#include "common/object_names.h"

#include <QKeySequence>
#include <QString>

#include <functional>

namespace orvane {

class DesignWindow;

/**
 * A design-window command that a feature keeps in its own files. Registered once, it is
 * added to every design window opened afterwards, at its place in the menu table: before the
 * item named `before`, or, when that is empty, where the table of the window's menus puts
 * `name` (after the menu's last item when the table does not name it).
 */
struct DesignCommand
{
    QString menu;
    QString name;
    QString caption;
    QKeySequence shortcut = {};
    std::function<void(DesignWindow&)> handler = {};
    QString before = {};
    bool checkable = false;
};

/** Adds command to every design window opened from now on; a second one of its name replaces it. */
void RegisterDesignCommand(DesignCommand command);
void UnregisterDesignCommand(const QString& name);

/**
 * Runs attach for every design window at the end of its load: a feature's per-window part
 * (its event table, its overlay layer, its handling of the canvas) is made here. Registered
 * under a name, which a second registration replaces.
 */
void RegisterDesignWindowExtension(const QString& name, std::function<void(DesignWindow&)> attach);
void UnregisterDesignWindowExtension(const QString& name);

/** Forgets every command and extension, as before the first registration. */
void ResetDesignRegistrations();

/** Applies every registration to window, in the order they were made. */
void ApplyDesignRegistrations(DesignWindow& window);

/** The item names of a menu in menu-table order, items owned by other features included. */
const QStringList& DesignMenuTable(const QString& menu);

} // namespace orvane
