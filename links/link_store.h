#pragma once

#include "links/event_table.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

/**
 * The link file of the dungeon at path: the path up to the first "." of its file name, then
 * "LNK" (/maps/cave.dng and /maps/cave both give /maps/cave.LNK; a "." in a folder name does not
 * count).
 */
QString LinkFileName(const QString& dungeonPath);

/**
 * A module save's request to the table maker: convert the table at source into its
 * relative-links form at target, copying its own linked files into directory.
 */
using TableConversion =
    std::function<void(const QString& source, const QString& target, const QString& directory)>;

/** What a link file save did beyond writing the records. */
struct LinkSaveReport
{
    bool written = false;
    QString error;        ///< why the link file was not written
    QStringList clashes;  ///< linked files left out of the module: another file had the name
    QStringList outside;  ///< linked files left out of the module: the name there is a symbolic
                          ///< link out of the module's folder
    QStringList notCopied; ///< "file: reason" of each linked file whose copy failed
    QStringList cutTexts; ///< texts that did not fit their 40-character fields
};

/**
 * Writes the link file of the dungeon at path: one record per slot, a free slot marked free,
 * each event with its marker's rectangle. A module save (directory ends with "/") also copies
 * every linked file into directory, has convert make a module copy of each table, and stores the
 * bare file names with the module flag set. The table in memory keeps its whole paths. Copy
 * failures are skipped (notCopied tells them), as are copies of a file onto itself; a file of a
 * name already copied in this save from elsewhere is not overwritten and its event keeps its
 * whole path. Nothing is written through a symbolic link that leads out of the dungeon's
 * folder: such a link file is not written (error tells), such a module copy is not made and its
 * event keeps its whole path. A file the user may not write is not replaced.
 */
LinkSaveReport WriteLinkFile(const EventTable& table, const QString& path, const QString& directory,
                             bool module, const TableConversion& convert = {});

/** The slots read from link file bytes and what could not be used. */
struct LinkRecords
{
    QList<std::optional<EventRecord>> bySlot; ///< an empty entry is a free slot
    int refused = 0;    ///< records that were not sound (kind, area, free mark, module name)
    int extraBytes = 0; ///< bytes after the last whole record, or beyond the last possible slot
};

/**
 * The records of a link file's bytes. A record written by a module save gets its file name
 * joined to directory (given without a trailing "/") and loses its module flag; a name with a
 * path separator or "." / ".." is refused, as are kinds outside 0 to 9, a free mark other than
 * 0 and 1, and an area that is empty or lies outside every canvas.
 */
LinkRecords ReadLinkRecords(QByteArrayView bytes, const QString& directory);

/** What reading a link file found. */
struct LinkLoadReport
{
    bool found = false;   ///< a link file exists
    bool readable = true; ///< and could be read
    int refused = 0;
    int extraBytes = 0;
    bool damaged() const { return refused > 0 || extraBytes > 0; }
};

/** Replaces table's events with those of the link file of the dungeon at path; a missing or
 * unreadable file leaves no events. CreationCount is not changed. */
LinkLoadReport ReadLinkFile(EventTable& table, const QString& path, const QString& directory);

} // namespace orvane
