/*
 * Reads and writes table files, which are runs of fixed-size records, one for each table row.
 * Settings of the whole table are spread over the leading 16-bit field of the first records, and
 * column names over field 0. buildBytes makes this image for all saving, and finishTable undoes it
 * for ParseTable and ReadTable, so the two must change together. LoadTable adds the pictures,
 * while the other readers fetch just a header, a record or the names. With relative links,
 * LinkCopier copies the linked files on saving, and reading turns bare names back into paths.
 */
#include "tables/table_file.h"

#include "common/outside_file.h"
#include "common/program_paths.h"
#include "common/record_io.h"
#include "common/save_file.h"
#include "design/canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>

namespace orvane {

/** The file reader and writer work on the table's rows directly. */
class TableFileAccess
{
public:
    // The rows hold indeterminate bytes at first; finishTable overwrites or blanks what the file
    // did not supply before the table is handed out.
    static TableData unfilled() { return TableData(TableData::Uninitialized{}); }
    static char* row(TableData& t, int row)
    {
        // Rows count from 1, so row 1 lies at offset 0.
        return t.m_rows.get() + qsizetype(row - 1) * TableData::kRowBytes;
    }
    static const char* rows(const TableData& t) { return t.m_rows.get(); }
    static const char* slot(const TableData& t, int row, int column) { return t.slot(row, column); }
};

namespace {

constexpr int kRecordSize = TableRecord::Size;
// A row in memory has the layout of a record in the file, which is what allows whole records to be
// read and copied straight into the table.
static_assert(TableData::kRowBytes == kRecordSize);
constexpr int kCellsOffset = TableRecord::CellsOffset;
static_assert(kCellsOffset + kMostGridColumns * kCellLength == kRecordSize);

bool isFileLinkByte(char c)
{
    return c == BitmapLink || c == SoundLink || c == TextLink;
}

/** The part of path after its last separator (either kind), or all of it. */
QString fileNameOf(const QString& path)
{
    // lastIndexOf gives -1 when there is no separator, and cut + 1 is then 0, the whole text. A
    // path that ends in a separator gives an empty name.
    const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString joinPath(const QString& directory, const QString& name)
{
    // An empty directory leaves the name as it is; ParseTable relies on this when it is called
    // without a links folder.
    if (directory.isEmpty() || directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
}

bool sameFile(const QString& a, const QString& b)
{
    // The canonical path of a missing file is empty, so two missing files never count as the same
    // one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

/** Turns link cells into bare names and copies their files into one directory. */
class LinkCopier
{
public:
    LinkCopier(const QString& directory, QStringList* warnings)
        : m_directory(directory), m_warnings(warnings)
    {
    }

    // Needs a text that is not empty. The cell gets its bare name even when the copy fails; the
    // failure shows only as a warning.
    QString relativeForm(const QString& text)
    {
        const QChar prefix = text.front();
        const QString path = text.mid(1);
        const QString name = fileNameOf(path);
        if (!path.isEmpty() && !name.isEmpty())
            copy(path, joinPath(m_directory, name));
        return prefix + name;
    }

private:
    void copy(const QString& source, const QString& target)
    {
        // A table saved into its own links folder needs no copy of its files.
        if (sameFile(source, target))
            return;
        const QString key = QFileInfo(target).absoluteFilePath();
        const auto earlier = m_copied.constFind(key);
        if (earlier != m_copied.constEnd()) {
            // The first file of a name wins: after a/x.bmp, a link to b/x.bmp is reported and not
            // copied, while a second link to a/x.bmp passes silently.
            if (!sameFile(*earlier, source))
                warn(QStringLiteral("%1 was not copied: %2 already came from %3.")
                         .arg(source, target, *earlier));
            return;
        }
        // The old copy is removed, not written: a name that is a link leaves its file alone.
        const QString refusal = QFileInfo(target).isSymLink() ? QString() : SaveRefusal(target);
        if (!refusal.isEmpty()) {
            warn(QStringLiteral("%1 could not be copied to %2: %3.").arg(source, target, refusal));
            return;
        }
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        // Only a regular file is copied: a device or FIFO would never end or never begin.
        QFile regular;
        if (OpenRegularFile(source, &regular) == FileRead::Ok && QFile::copy(source, target))
            m_copied.insert(key, source);
        else
            warn(QStringLiteral("%1 could not be copied to %2.").arg(source, target));
    }

    void warn(const QString& text)
    {
        if (m_warnings)
            m_warnings->append(text);
    }

    QString m_directory;
    QStringList* m_warnings;
    QHash<QString, QString> m_copied; ///< target -> its source in this save
};

// Field 0 holds a column name in the first records; fields 1 on are the data cells.
void putCell(char* record, int field, const QString& text)
{
    PutText(record + kCellsOffset + field * kCellLength, kCellLength, text);
}

QString getCell(const char* record, int field)
{
    return GetText(record + kCellsOffset + field * kCellLength, kCellLength);
}

// Builds the file image row by row. A null copier leaves link cells as the table holds them;
// otherwise they become bare names and their files are copied on the way.
QByteArray buildBytes(const TableData& table, LinkCopier* copier)
{
    const int count = table.ColumnCount;
    // Found from the bottom up, and 0 for a table without text.
    int lastTextRow = 0;
    for (int row = kTableRows; row >= 1 && lastTextRow == 0; --row) {
        if (table.rowHasText(row))
            lastTextRow = row;
    }

    // Left unfilled because just the part up to written is kept by the truncate at the end.
    QByteArray out(qsizetype(kTableRows) * kRecordSize, Qt::Uninitialized);
    qsizetype written = 0;
    // One buffer that keeps its contents from one row to the next.
    char record[kRecordSize];
    std::memset(record, ' ', sizeof record);
    PutInt16(record, 0);
    PutInt16(record + 2, 0);
    // The fields beyond the last data column are never copied, so they keep the blanks of the
    // memset.
    const size_t cellBytes = size_t(count - 1) * kCellLength;

    // endRun counts empty rows in sequence after row count and decides where the file ends;
    // markRun counts them from row 1 and decides the row mark.
    int endRun = 0;
    int markRun = 0;
    qint16 rowMark = 0;
    for (int i = 1; i <= kTableRows; ++i) {
        // The leading field means something else in each of the first records: the kind in 1, the
        // column count in 2, the row mark in 3 (put in at the end) and the relative flag in 4.
        // Where no branch applies, the value of the record before is repeated.
        if (i == 1)
            PutInt16(record, table.Kind);
        if (i == 2)
            PutInt16(record, qint16(count));
        if (i == 4)
            PutInt16(record, table.RelativeLinks ? -1 : 0);
        // Record i carries the width of column i - 2. With count 6, records 5, 6 and 7 hold
        // columns 3, 4 and 5; columns 1 and 2 have no width in the file. finishTable uses the same
        // shift.
        if (i > 4 && i < count + 4 && i - 2 < count)
            PutInt16(record, table.width(i - 2));
        // Record i names column i; later records repeat the last name.
        if (i <= count - 1)
            putCell(record, 0, table.name(i));
        // Two empty rows end the file only when no later row holds text.
        if (i > count + 4 && endRun >= 2 && i > lastTextRow) {
            PutInt16(record, kTableEndMarker);
            // The buffer still holds the previous row, so this rewrites the last record with the
            // marker in its leading field. With count 3 and the last text in row 10, rows 11 and
            // 12 are empty, the marker goes into record 12 and the file has 12 records. With no
            // text at all, i has to reach 8, which gives 7.
            std::memcpy(out.data() + written - kRecordSize, record, kRecordSize);
            break;
        }
        PutInt16(record + 2, table.height(i));
        // Copies the stored bytes of all data cells at once; any link cell is then rewritten below
        // in the buffer only, so the table itself stays unchanged.
        std::memcpy(record + kCellsOffset + kCellLength, TableFileAccess::slot(table, i, 1),
                    cellBytes);
        if (copier) {
            for (int j = 1; j < count; ++j) {
                if (isFileLinkByte(*TableFileAccess::slot(table, i, j)))
                    putCell(record, j, copier->relativeForm(table.cell(i, j)));
            }
        }
        const bool empty = !table.rowHasText(i);
        markRun = empty ? markRun + 1 : 0;
        endRun = (i > count && empty) ? endRun + 1 : 0;
        std::memcpy(out.data() + written, record, kRecordSize);
        written += kRecordSize;
        // Set as a run reaches its second empty row, and again by a later run: with rows 4 and 5
        // empty and text after them, the mark is 5 until another pair is found. It stays 0 without
        // such a run.
        if (markRun == 2)
            rowMark = qint16(i);
    }
    out.truncate(written);
    // The mark is known only after the loop, so it is put into the third record here.
    PutInt16(out.data() + 2 * kRecordSize, rowMark);
    return out;
}

bool checkHeader(const char* bytes, qsizetype size, TableHeader* header, QString* error)
{
    // The four header values lie in the first four records, so the size is checked before any of
    // them is read. The error pointer must not be null here; *header is set only when all checks
    // pass.
    if (size < 4 * kRecordSize) {
        *error = QStringLiteral("it is too short to be a table.");
        return false;
    }
    const qint16 kind = GetInt16(bytes);
    const qint16 count = GetInt16(bytes + kRecordSize);
    if (count < 2 || count > kMostGridColumns) {
        *error = QStringLiteral("its column count is not 1 to 30 columns.");
        return false;
    }
    if (!IsTableKind(kind)) {
        *error = QStringLiteral("its table kind is unknown.");
        return false;
    }
    header->Kind = kind;
    header->ColumnCount = count;
    header->RowMark = GetInt16(bytes + 2 * kRecordSize);
    // Only -1 means relative links; other values count as full paths.
    header->RelativeLinks = GetInt16(bytes + 3 * kRecordSize) == -1;
    return true;
}

/** A name read from a file must not lead out of the folder it is joined to. */
QString notATable(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 is not a table: %2").arg(path, reason);
}

} // namespace

void TableRecord::read(const char* bytes)
{
    Info = GetInt16(bytes);
    RowHeight = GetInt16(bytes + 2);
    for (int j = 0; j < kMostGridColumns; ++j)
        Cells[j] = getCell(bytes, j);
}

// The cells reach to the end of the record, so all of its bytes are written.
void TableRecord::write(char* bytes) const
{
    PutInt16(bytes, Info);
    PutInt16(bytes + 2, RowHeight);
    for (int j = 0; j < kMostGridColumns; ++j)
        putCell(bytes, j, Cells[j]);
}

// Copies no files; in a table with relative links the cells must already hold the names to be
// stored.
QByteArray TableBytes(const TableData& table)
{
    return buildBytes(table, nullptr);
}

bool SaveTable(const TableData& table, const QString& path, const QString& directory,
               QString* error, QStringList* warnings)
{
    LinkCopier copier(directory, warnings);
    // The linked files are copied while the bytes are built, before the table file itself is
    // written.
    return SaveTableBytes(buildBytes(table, table.RelativeLinks ? &copier : nullptr), path, error);
}

bool SaveTableBytes(const QByteArray& bytes, const QString& path, QString* error)
{
    SaveFile file(path);
    // The steps depend on each other and stop at the first failure; a short write counts as one,
    // so commit is reached only with all bytes written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The table could not be saved to %1: %2. The old file is kept.")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {

/**
 * Makes a table of the records already copied into result's rows: size bytes of them. Checks
 * the header, blanks what the file does not hold, takes names and heights and resolves
 * relative links. Widths of the old table are kept where the file stores none.
 */
bool finishTable(TableData& result, const TableData& old, qsizetype size,
                 const QString& linksDirectory, QString* error, QStringList* warnings)
{
    const char* rows = TableFileAccess::rows(result);
    TableHeader header;
    QString reason;
    if (!checkHeader(rows, size, &header, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // Comes before the records, so that a stored width replaces the old one and a column without a
    // stored width keeps it.
    for (int c = 0; c < kMostGridColumns; ++c)
        result.setWidth(c, old.width(c));
    result.ColumnCount = header.ColumnCount;
    result.RelativeLinks = header.RelativeLinks;
    const int count = header.ColumnCount;
    // The division drops an incomplete last record; its bytes are blanked after the loop.
    const int records = int(qMin<qsizetype>(size / kRecordSize, kTableRows));
    const size_t unused = size_t(kMostGridColumns - count) * kCellLength;
    int refused = 0;
    int row = 1;
    for (; row <= records; ++row) {
        char* record = TableFileAccess::row(result, row);
        const qint16 info = GetInt16(record);
        // Tested before the field is used, because the marker stands where a width or another
        // setting would.
        if (info == kTableEndMarker)
            break;
        if (row == 1)
            result.Kind = info;
        // Mirrors buildBytes: record 5 holds the width of column 3. A negative value keeps the old
        // width.
        if (row > 4 && row < count + 5 && row - 2 < count && info >= 0)
            result.setWidth(row - 2, info);
        if (row <= count - 1)
            result.setName(row, getCell(record, 0));
        const qint16 height = GetInt16(record + 2);
        if (height >= 0)
            result.setHeight(row, height);
        // Fields beyond the last data column are not part of the table.
        std::memset(record + kCellsOffset + count * kCellLength, ' ', unused);
        if (!header.RelativeLinks)
            continue;
        for (int j = 1; j < count; ++j) {
            if (!isFileLinkByte(record[kCellsOffset + j * kCellLength]))
                continue;
            const QString text = getCell(record, j);
            // A prefix without a name stays as it is, since joining it would make a link to the
            // folder.
            if (text.size() < 2)
                continue;
            const QString name = text.mid(1);
            if (StaysInFolder(name))
                result.setCell(row, j, text.front() + joinPath(linksDirectory, name));
            else
                ++refused;
        }
    }
    // Rows after the end marker or the end of the file are empty.
    if (row <= kTableRows)
        std::memset(TableFileAccess::row(result, row), ' ',
                    size_t(kTableRows - row + 1) * kRecordSize);
    if (refused > 0 && warnings)
        warnings->append(QStringLiteral("%1 link(s) of this table name a file outside its folder "
                                        "and were left as they are.")
                             .arg(refused));
    result.Modified = false;
    return true;
}

} // namespace

bool ParseTable(const QByteArray& bytes, TableData& table, const QString& linksDirectory,
                QString* error, QStringList* warnings)
{
    // The work is done on a separate table, so the caller's one stays whole on failure. It also
    // supplies the widths that the file does not store.
    TableData result = TableFileAccess::unfilled();
    const qsizetype size = qMin<qsizetype>(bytes.size(), qsizetype(kTableRows) * kRecordSize);
    std::memcpy(TableFileAccess::row(result, 1), bytes.constData(), size_t(size));
    if (!finishTable(result, table, size, linksDirectory, error, warnings))
        return false;
    table = std::move(result);
    return true;
}

bool ReadTable(TableData& table, const QString& path, const QString& linksDirectory, QString* error,
               QStringList* warnings)
{
    QFile file;
    QString reason;
    if (OpenRegularFile(path, &file, &reason) != FileRead::Ok) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(path, reason);
        return false;
    }
    // Straight into the table's rows, and never more than a whole table whatever the file's size.
    TableData result = TableFileAccess::unfilled();
    qsizetype size = 0;
    const qsizetype whole = qsizetype(kTableRows) * kRecordSize;
    char* into = TableFileAccess::row(result, 1);
    // One read may return less than was asked for, so the loop goes on until the table is full or
    // nothing more comes. A read error ends it like the end of the file, and finishTable judges
    // what has arrived.
    while (size < whole) {
        const qint64 got = file.read(into + size, whole - size);
        if (got <= 0)
            break;
        size += got;
    }
    file.close();
    if (!finishTable(result, table, size, linksDirectory, &reason, warnings)) {
        if (error)
            *error = notATable(path, reason);
        return false;
    }
    table = std::move(result);
    return true;
}

// ReadTable with the pictures of bitmap links added; by then relative links have been joined to
// linksDirectory.
bool LoadTable(TableData& table, const QString& path, const QString& linksDirectory, QString* error,
               QStringList* warnings)
{
    if (!ReadTable(table, path, linksDirectory, error, warnings))
        return false;
    for (int row = 1; row <= kTableRows; ++row) {
        for (int column = 1; column < table.ColumnCount; ++column) {
            // Looks at the first byte only, so that no string is built for the many cells without
            // a picture.
            if (*TableFileAccess::slot(table, row, column) != BitmapLink)
                continue;
            const QString text = table.cell(row, column);
            if (text.size() > 1)
                table.setPicture(row, column,
                                 ReadPictureFile(text.mid(1), Canvas::kMaxPictureFileBytes));
        }
    }
    return true;
}

QList<qint16> StoredRowHeights(const QByteArray& bytes)
{
    QList<qint16> heights;
    const qsizetype records = qMin<qsizetype>(bytes.size() / kRecordSize, kTableRows);
    for (qsizetype r = 0; r < records; ++r) {
        const char* record = bytes.constData() + r * kRecordSize;
        const qint16 height = GetInt16(record + 2);
        // A negative height counts as the default.
        heights.append(height >= 0 ? height : qint16(kDefaultRowHeight));
        // Tested after the append, because the record with the marker still carries the height of
        // its row.
        if (GetInt16(record) == kTableEndMarker)
            break;
    }
    return heights;
}

bool ReadTableHeader(const QString& path, TableHeader* header, QString* error)
{
    QFile file;
    QString reason;
    if (OpenRegularFile(path, &file, &reason) != FileRead::Ok) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(path, reason);
        return false;
    }
    // The first four records are enough for checkHeader; a shorter file gives fewer bytes and is
    // refused there.
    const QByteArray bytes = file.read(4 * kRecordSize);
    if (!checkHeader(bytes.constData(), bytes.size(), header, &reason)) {
        if (error)
            *error = notATable(path, reason);
        return false;
    }
    return true;
}

// Numbers count from 1. The record is returned as stored, with links unresolved, and *record is
// left alone on failure.
bool ReadTableRecord(const QString& path, int number, TableRecord* record)
{
    if (number < 1 || number > kTableRows)
        return false;
    QFile file;
    if (OpenRegularFile(path, &file) != FileRead::Ok ||
        !file.seek(qint64(number - 1) * kRecordSize))
        return false;
    const QByteArray bytes = file.read(kRecordSize);
    // Seeking past the end may succeed, so a missing or incomplete record is recognised by its
    // size.
    if (bytes.size() != kRecordSize)
        return false;
    record->read(bytes.constData());
    return true;
}

// Returns one entry for each column of the limited count, whatever the file holds: a count of 5
// and a file of 3 records give 3 names and 2 empty strings, and an unreadable file gives 5 empty
// ones.
QStringList ReadTableColumnNames(const QString& path, int count)
{
    count = qBound(0, count, kMostDataColumns);
    QByteArray bytes;
    QFile file;
    if (OpenRegularFile(path, &file) == FileRead::Ok)
        bytes = file.read(qint64(count) * kRecordSize);
    QStringList names;
    for (int c = 1; c <= count; ++c) {
        const qsizetype at = qsizetype(c - 1) * kRecordSize;
        names.append(at + kRecordSize <= bytes.size() ? getCell(bytes.constData() + at, 0)
                                                      : QString());
    }
    return names;
}

} // namespace orvane

namespace orvane {

bool ConvertTableForModule(const QString& source, const QString& target, const QString& directory,
                           QString* error, QStringList* warnings)
{
    // A copy needs the texts only: no picture is decoded.
    TableData table;
    // Relative links are resolved against the source's own folder, so that saving finds the files
    // to copy.
    if (!ReadTable(table, source, QFileInfo(source).absolutePath(), error, warnings))
        return false;
    // Set after reading, which takes the flag from the source file. It makes SaveTable copy the
    // linked files into directory and store bare names, even for a table that had full paths.
    table.RelativeLinks = true;
    return SaveTable(table, target, directory, error, warnings);
}

} // namespace orvane
