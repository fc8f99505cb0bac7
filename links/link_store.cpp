/*
 * Writes an event table to the link file beside a dungeon and reads it back, as a row of
 * fixed-size records in which a record's position is its slot number. WriteLinkFile fills a
 * separate buffer for each slot, so the table passed in stays unchanged, and in a module save one
 * ModuleCopies object copies the linked files and shortens their paths to bare names. ReadLinkFile
 * fetches the bytes, ReadLinkRecords checks each record and makes module names whole paths again,
 * and the table is then replaced in one go. A free or refused record becomes an empty entry
 * instead of being dropped, which keeps later events in their slots.
 */
#include "links/link_store.h"

#include "common/outside_file.h"
#include "common/program_paths.h"
#include "common/save_file.h"
#include "design/canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace orvane {

namespace {

// Marker rectangles hold int values while the record's fields are 16 bits wide: 40000 is stored as
// 32767 instead of wrapping round to -25536.
qint16 clamped16(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

// A key made from the text of the path alone, relative paths being taken from the current
// directory. Two names that reach one file through a symbolic link still give different keys;
// sameFile covers that case.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Both files must exist, since canonicalFilePath gives an empty string for a missing file and two
// missing files would compare equal.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

/** Whether path is a symbolic link whose file lies outside folder, where nothing of a save
 * beside a dungeon may be written. */
bool leadsOutside(const QString& path, const QString& folder)
{
    return QFileInfo(path).isSymLink() && !SaveStaysInside(path, folder);
}

/** Copies source over target, replacing target only when the whole copy succeeded; the reason
 * when it did not. */
QString copyOver(const QString& source, const QString& target)
{
    QFile in;
    QString reason;
    if (OpenRegularFile(source, &in, &reason) != FileRead::Ok)
        return reason;
    SaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QByteArray chunk;
    // Pieces of 1 MiB (1 << 20) keep a large file out of memory. An empty piece means either the
    // end or a read error, so in.error() has to be looked at after the loop and before the commit.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return in.errorString();
    }
    return out.commit() ? QString() : out.errorString();
}

// An area partly off the canvas passes as long as some of it overlaps. With a Width of 10, a Left
// of -5 covers -5 to 4 and can pass, while a Left of -10 ends at -1 and is refused.
bool soundArea(const EventRecord& r)
{
    if (r.Width < 1 || r.Height < 1)
        return false;
    const QRect area(r.Left, r.Top, r.Width, r.Height);
    return area.intersects(QRect(0, 0, Canvas::kMaxSide, Canvas::kMaxSide));
}

/** The module's copies of one save: target file -> the file copied there. */
class ModuleCopies
{
public:
    // Keeps convert by reference and failed by pointer, so both must outlive this object.
    ModuleCopies(const QString& directory, const TableConversion& convert, QStringList* failed)
        : m_directory(directory), m_convert(convert), m_failed(failed)
    {
    }

    /** A file of the save itself, which no linked file may replace. */
    void reserve(const QString& path) { m_copied.insert(absolute(path), QString()); }

    enum Taken
    {
        // Text[1] holds the bare name; take also gives this for an event without a file and for a
        // file whose copy failed.
        Copied,
        Clash,  ///< another file of the save has the name
        Outside ///< the name is a symbolic link out of the module's folder
    };

    /** Makes buffer's file part of the module; a clash or a link outside keeps the whole path. */
    Taken take(EventRecord& buffer)
    {
        const QString source = buffer.Text[1];
        // Without a "/" lastIndexOf gives -1, so the name starts at 0 and is the whole text.
        const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.isEmpty()) {
            buffer.Text[1] = name;
            return Copied;
        }
        const QString target = m_directory + name;
        const QString targetKey = absolute(target);
        const QString sourceKey = absolute(source);
        const auto earlier = m_copied.constFind(targetKey);
        if (earlier != m_copied.cend()) {
            // A reserved file has an empty string as its source, which no sourceKey equals here,
            // so a linked file with the name of the dungeon or the link file is a clash.
            if (*earlier != sourceKey)
                return Clash;
            buffer.Text[1] = name; // the same file, linked twice: copied once
            return Copied;
        }
        if (leadsOutside(target, m_directory))
            return Outside;
        // Noted before the copy is tried, so a file that fails is reported once however often it
        // is linked.
        m_copied.insert(targetKey, sourceKey);
        // A module saved again into its own folder would copy each file onto itself.
        if (!sameFile(source, target)) {
            const QString failure = copyOver(source, target);
            if (!failure.isEmpty())
                m_failed->append(QStringLiteral("%1: %2").arg(source, failure));
        }
        // Done also when the copy was left out because source and target are one file. A table
        // linked again from the same source returns further up and is not converted twice.
        if ((buffer.Kind == DisplayTable || buffer.Kind == ShowTableResult) && m_convert)
            m_convert(source, target, m_directory);
        buffer.Text[1] = name;
        return Copied;
    }

private:
    QString m_directory;
    const TableConversion& m_convert;
    QStringList* m_failed;
    QHash<QString, QString> m_copied;
};

} // namespace

QString LinkFileName(const QString& dungeonPath)
{
    const qsizetype nameStart = dungeonPath.lastIndexOf(QLatin1Char('/')) + 1;
    // The search starts at the file name: in /maps.old/cave.v2.dng nameStart is 10 and dot is 14,
    // so left(15) keeps "/maps.old/cave." and the result is /maps.old/cave.LNK.
    const qsizetype dot = dungeonPath.indexOf(QLatin1Char('.'), nameStart);
    if (dot < 0)
        return dungeonPath + QStringLiteral(".LNK");
    return dungeonPath.left(dot + 1) + QStringLiteral("LNK");
}

LinkSaveReport WriteLinkFile(const EventTable& table, const QString& path, const QString& directory,
                             bool module, const TableConversion& convert)
{
    LinkSaveReport report;
    const QString linkPath = LinkFileName(path);
    // A dungeon named cave.LNK gives its own path here, and saving the events would replace the
    // dungeon.
    if (absolute(linkPath) == absolute(path)) {
        report.error =
            QStringLiteral("The link file of %1 would be the dungeon file itself").arg(path);
        return report;
    }
    // Checked before any linked file is copied, so a refused link file leaves the module's folder
    // without stray copies.
    if (leadsOutside(linkPath, QFileInfo(linkPath).absolutePath())) {
        const QString target = SaveTarget(linkPath);
        report.error = target.isEmpty()
                           ? QStringLiteral("it is a symbolic link that leads nowhere")
                           : QStringLiteral("it is a symbolic link to %1, outside the dungeon's "
                                            "folder, which is left as it was")
                                 .arg(target);
        return report;
    }
    ModuleCopies copies(directory, convert, &report.notCopied);
    copies.reserve(path);
    copies.reserve(linkPath);

    QByteArray bytes;
    bytes.reserve(qsizetype(table.highestSlot() + 1) * EventRecord::kSize);
    for (int s = 0; s <= table.highestSlot(); ++s) {
        EventRecord buffer;
        if (table.holdsEvent(s)) {
            if (const EventRecord* r = table.record(s))
                buffer = *r;
            // The marker's rectangle wins over the one in the record, which stands only when the
            // slot has no marker.
            if (const std::optional<QRect> area = table.marker(s)) {
                buffer.Left = clamped16(area->left());
                buffer.Top = clamped16(area->top());
                buffer.Width = clamped16(area->width());
                buffer.Height = clamped16(area->height());
            }
            if (module)
                buffer.Flags[EventRecord::kModuleFlag] = -1;
            buffer.Slot = qint16(s);
            buffer.FreeMark = 0;
            // Roll Dice keeps a formula in Text[1], not a path, so there is no file to take.
            const ModuleCopies::Taken taken =
                module && buffer.Kind != RollDice ? copies.take(buffer) : ModuleCopies::Copied;
            if (taken != ModuleCopies::Copied) {
                (taken == ModuleCopies::Clash ? report.clashes : report.outside)
                    .append(buffer.Text[1]);
                // Text[1] is still a whole path here. With the flag left on, ReadLinkRecords would
                // take it for a module name and refuse it for its separators.
                buffer.Flags[EventRecord::kModuleFlag] = 0;
            }
            // Comes after take, so the texts are judged as they will be stored: a long path that
            // became a short name is not reported.
            for (const QString& text : buffer.Text) {
                if (!FitsTextField(text))
                    report.cutTexts.append(text);
            }
        } else {
            // A free slot still gets a full record, because the reader knows an event's slot by
            // its position alone.
            buffer.FreeMark = 1;
            buffer.Slot = qint16(s);
        }
        bytes += WriteEventRecord(buffer);
    }

    SaveFile file(linkPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        report.error = file.errorString();
        return report;
    }
    report.written = true;
    return report;
}

LinkRecords ReadLinkRecords(QByteArrayView bytes, const QString& directory)
{
    LinkRecords result;
    const qsizetype whole = bytes.size() / EventRecord::kSize;
    const qsizetype n = std::min<qsizetype>(whole, EventTable::kHighestPossibleSlot + 1);
    // Counts a broken last record as well as whole records past the last possible slot. Three
    // records and 7 more bytes give n = 3 and 7 extra bytes; the cap of 1 << 30 keeps the number
    // within an int.
    result.extraBytes = int(std::min<qsizetype>(bytes.size() - n * EventRecord::kSize, 1 << 30));
    // A root folder already ends with "/", which must not be doubled.
    const QString folder =
        directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    result.bySlot.reserve(n);
    for (qsizetype s = 0; s < n; ++s) {
        EventRecord r = ReadEventRecord(bytes.sliced(s * EventRecord::kSize, EventRecord::kSize));
        // Nothing else in a free record is looked at, so odd values there do not count as refused.
        if (r.FreeMark == 1) {
            result.bySlot.append(std::nullopt);
            continue;
        }
        if (r.FreeMark != 0 || !IsEventKind(r.Kind) || !soundArea(r)) {
            ++result.refused;
            result.bySlot.append(std::nullopt);
            continue;
        }
        if (r.isModule()) {
            if (r.Kind != RollDice) {
                const QString name = r.Text[1];
                // An empty name is let through and stays empty; joined to folder it would become
                // the path of the folder itself.
                if (!name.isEmpty() && !StaysInFolder(name)) {
                    ++result.refused;
                    result.bySlot.append(std::nullopt);
                    continue;
                }
                if (!name.isEmpty())
                    r.Text[1] = folder + name;
                // The folder goes into Text[2], which displayTable hands on with the table's path.
                // A table result keeps the text stored there.
                if (r.Kind != ShowTableResult)
                    r.Text[2] = directory;
            }
            // Its paths are whole now: a later save must not join them to a folder again.
            r.Flags[EventRecord::kModuleFlag] = 0;
        }
        // The position decides, whatever slot number the record carries.
        r.Slot = qint16(s);
        result.bySlot.append(r);
    }
    return result;
}

LinkLoadReport ReadLinkFile(EventTable& table, const QString& path, const QString& directory)
{
    LinkLoadReport report;
    QFile file;
    const FileRead opened = OpenRegularFile(LinkFileName(path), &file);
    if (opened == FileRead::Missing) {
        table.replace({});
        return report;
    }
    report.found = true;
    if (opened != FileRead::Ok) {
        report.readable = false;
        table.replace({});
        return report;
    }
    const qint64 size = file.size();
    const qint64 limit = qint64(EventTable::kHighestPossibleSlot + 1) * EventRecord::kSize;
    // Reads no more than the possible slots can fill. What lies beyond is counted from the file's
    // size: with 10 bytes over the limit, records.extraBytes is 0 and size - bytes.size() adds the
    // 10.
    const QByteArray bytes = file.read(std::min(size, limit));
    if (bytes.size() < std::min(size, limit))
        report.readable = false;
    LinkRecords records = ReadLinkRecords(bytes, directory);
    report.refused = records.refused;
    report.extraBytes = int(std::min<qint64>(records.extraBytes + (size - bytes.size()), 1 << 30));
    table.replace(records.bySlot);
    return report;
}

} // namespace orvane
