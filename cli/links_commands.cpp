/*
 * Reads the event records of a link file and either prints them as JSON lines or draws them on a
 * picture. Both uses go the same way: LinkFileOf turns the user's word into a link file name,
 * ReadLinkBytes loads and checks the whole file, and the accepted bytes are then walked in steps
 * of EventRecord::kSize. A record's slot number is nowhere stored but is its byte offset divided
 * by that size, so free records must stay in the bytes for the numbers to hold.
 */
#include "cli/links_commands.h"

#include "cli/tool.h"
#include "common/outside_file.h"
#include "links/event_record.h"
#include "links/link_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace orvane::cli {

namespace {

QJsonArray numbers(const std::array<qint16, 4>& values)
{
    QJsonArray a;
    for (qint16 v : values)
        a.append(v);
    return a;
}

QString compact(const QJsonArray& a)
{
    // The compact form has no line breaks, which keeps each record on one line of output.
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

/** One record as a JSON line, its fields in the order of the record. */
QString describe(const EventRecord& r, int slot)
{
    QJsonArray texts;
    for (const QString& t : r.Text)
        texts.append(t);
    // The single arg calls fill %1 to %3 first. The texts go in through one call with several
    // arguments, which replaces all its markers in one pass; single calls would take a "%5" inside
    // an event's text for a marker.
    return QStringLiteral("{\"slot\":%1,\"free\":%2,\"kind\":%3,\"text\":%4,\"choice\":%5,"
                          "\"flags\":%6,\"rect\":%7}\n")
        .arg(slot)
        .arg(r.FreeMark == 1 ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(r.Kind)
        .arg(compact(texts), compact(numbers(r.Choice)), compact(numbers(r.Flags)),
             compact(QJsonArray{r.Left, r.Top, r.Width, r.Height}));
}

} // namespace

QString LinkFileOf(const QString& path)
{
    // A path such as cave.lnk passes through unchanged, since the suffix is compared in any letter
    // case.
    return IsStandardStream(path) ||
                   QFileInfo(path).suffix().compare(QLatin1String("LNK"), Qt::CaseInsensitive) == 0
               ? path
               : LinkFileName(path);
}

bool ReadLinkBytes(const QString& linkFile, QByteArray* bytes, QString* error)
{
    // Slots count from 0, so a full file has one record more than the highest slot number.
    const qint64 largest = qint64(EventTable::kHighestPossibleSlot + 1) * EventRecord::kSize;
    QString reason;
    const QString name = InputName(linkFile);
    switch (ReadInput(linkFile, largest, bytes, &reason)) {
    case FileRead::Ok:
        break;
    case FileRead::TooLarge:
        *error = QStringLiteral("%1 is damaged: it is larger than any link file").arg(name);
        return false;
    case FileRead::Missing:
    case FileRead::Unreadable:
        *error = QStringLiteral("%1: %2").arg(name, reason);
        return false;
    }
    // Standard input lies in no folder, so the current one stands in.
    const QString folder =
        IsStandardStream(linkFile) ? QDir::currentPath() : QFileInfo(linkFile).absolutePath();
    const LinkRecords records = ReadLinkRecords(*bytes, folder);
    // One refused record or one left-over byte fails the whole file, so callers can step through
    // the bytes in whole records. The bytes stay filled in even when this returns false.
    if (records.refused > 0 || records.extraBytes > 0) {
        *error = QStringLiteral("%1 is damaged: %2 records are not sound, %3 bytes are left over")
                     .arg(name)
                     .arg(records.refused)
                     .arg(records.extraBytes);
        return false;
    }
    return true;
}

void OutlineEvents(QImage& picture, const QByteArray& linkBytes)
{
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    for (qsizetype at = 0; at + EventRecord::kSize <= linkBytes.size(); at += EventRecord::kSize) {
        const EventRecord r = ReadEventRecord(QByteArrayView(linkBytes).sliced(at));
        // A free record is skipped but still counts: with slot 0 free, the first outline is
        // numbered 1, as in the output of links dump.
        if (r.FreeMark == 1)
            continue;
        const QRect area(r.Left, r.Top, r.Width, r.Height);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        // drawRect puts its right line at left + width, so the size is cut by one: an area at 10
        // of width 40 gets that line at 49, its own last column, not at 50.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.drawText(area.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(at / EventRecord::kSize));
    }
}

int LinksCommand(Arguments args)
{
    // value(0) gives an empty string when no word follows, which ends in the usage message below.
    const bool isDump = args.rest().value(0) == QLatin1String("dump");
    Arguments dump(args.rest().mid(1));
    QString error;
    if (isDump && !dump.parse({}, QStringLiteral("links"), &error))
        return Fail(error);
    if (!isDump || dump.rest().size() != 1)
        return Fail(QStringLiteral("links wants \"dump DUNGEON-OR-LNK\""));
    QByteArray bytes;
    if (!ReadLinkBytes(LinkFileOf(dump.rest().first()), &bytes, &error))
        return Fail(error);
    QString out;
    for (qsizetype at = 0; at + EventRecord::kSize <= bytes.size(); at += EventRecord::kSize) {
        const EventRecord r = ReadEventRecord(QByteArrayView(bytes).sliced(at));
        out += describe(r, int(at / EventRecord::kSize));
    }
    return Print(out) ? 0 : FailStandardOutput();
}

} // namespace orvane::cli
