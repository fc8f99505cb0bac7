#pragma once

#include "common/object_names.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

namespace orvane {

class DesignWindow;

/**
 * Where a command goes: into the design window's menu (or submenu) of that object name, right
 * after or before one of its items, or at its end. An item the window lacks (its feature is
 * not registered) puts the command at the end as well.
 */
struct MenuPlace
{
    QString menu;
    QString item = {};
    bool before = false;

    static MenuPlace AtEnd(const QString& menu) { return {menu}; }
    static MenuPlace After(const QString& menu, const QString& item) { return {menu, item}; }
    static MenuPlace Before(const QString& menu, const QString& item) { return {menu, item, true}; }
};

/**
 * A design-window command that a feature keeps in its own files, and says where it goes.
 * Registered once, it is added to every design window opened afterwards, at its place.
 */
struct DesignCommand
{
    QString name;
    QString caption;
    MenuPlace place;
    QKeySequence shortcut = {};
    std::function<void(DesignWindow&)> handler = {};
    bool checkable = false;
    /** A submenu, which other commands name as their menu; it has no handler. */
    bool submenu = false;
    /** Further keys that run it besides shortcut; the menu shows shortcut. */
    QList<QKeySequence> moreShortcuts = {};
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

} // namespace orvane
