/*
 * Keeps two process-wide lists, commands and window extensions, that features fill by name and
 * each design window reads once, at the end of its constructor. Registering or unregistering
 * changes just the lists, so windows already open keep what they have. A separate fixed table
 * gives item names per menu.
 */
#include "design/design_commands.h"

#include "design/design_window.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace orvane {

namespace {

QList<DesignCommand>& commands()
{
    // Built on first use, so a registration made during static initialization finds it ready.
    static QList<DesignCommand> list;
    return list;
}

struct Extension
{
    QString name;
    std::function<void(DesignWindow&)> attach;
};

QList<Extension>& extensions()
{
    static QList<Extension> list;
    return list;
}

} // namespace

const QStringList& DesignMenuTable(const QString& menu)
{
    static const QHash<QString, QStringList> table = {
        {kFileMenu,
         {"NEWWINDOW", "regrid", "OCTGRID", "Clearmenu", "CompressSaveMenu", "loadp",
          "PrinterSEtupMenuoptions", "Printdungeon", "TabletopExportMenu", kFileExitSeparator,
          "xit"}},
        {kImageMenu, {"test1", "STGRID", "test2", "event", "UPDATEOPTION", "MIRRORIMAGE", "test4"}},
        {kWindowMenu, {"TOLLS", "FILLLINESTYLES", "COLORSWINDOWS"}},
        {kSetupMenu, {"GENERALSETUP", "bombsetup"}},
    };
    // Static because the function returns a reference; an unknown menu gets this empty list.
    static const QStringList none;
    const auto it = table.find(menu);
    return it == table.end() ? none : *it;
}

void RegisterDesignCommand(DesignCommand command)
{
    // A replaced command moves to the end: registering A, B, A leaves B, A.
    UnregisterDesignCommand(command.name);
    commands().append(std::move(command));
}

void UnregisterDesignCommand(const QString& name)
{
    commands().removeIf([&](const DesignCommand& c) { return c.name == name; });
}

void RegisterDesignWindowExtension(const QString& name, std::function<void(DesignWindow&)> attach)
{
    UnregisterDesignWindowExtension(name);
    extensions().append({name, std::move(attach)});
}

void UnregisterDesignWindowExtension(const QString& name)
{
    extensions().removeIf([&](const Extension& e) { return e.name == name; });
}

void ResetDesignRegistrations()
{
    commands().clear();
    extensions().clear();
}

void ApplyDesignRegistrations(DesignWindow& window)
{
    // Commands go first, since an extension may look up their actions, as the canvas zoom does.
    for (const DesignCommand& command : commands())
        window.addCommand(command);
    for (const Extension& e : extensions())
        e.attach(window);
}

} // namespace orvane
