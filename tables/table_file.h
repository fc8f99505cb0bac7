#pragma once

#include "tables/table_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane {

/** One record of a table file: 1554 bytes, numbered from 1. */
struct TableRecord
{
    static constexpr int Size = 1554;
    static constexpr int CellsOffset = 4;

    qint16 Info = 0;      ///< kind, column count, row mark, relative flag, width, or -99
    qint16 RowHeight = 0; ///< twips of the row whose number is the record's
    std::array<QString, kMostGridColumns> Cells; ///< [0] a column name, [1..30] the row's texts

    void read(const char* bytes);
    void write(char* bytes) const;
};

constexpr qint16 kTableEndMarker = -99;

/** What records 1 to 4 of a table file say, checked. */
struct TableHeader
{
    qint16 Kind = 0;
    int ColumnCount = 0; ///< data columns + 1, 2 to 31
    qint16 RowMark = 0;  ///< rows in use: RowMark - 2
    bool RelativeLinks = false;
};

/**
 * Writes table to path, record by record, through a temporary file that replaces the old one
 * only when the whole table was written. With relative links, link cells are stored as bare
 * file names and their files copied into directory. A copy that fails or would overwrite
 * another file copied in the same save is skipped and told in warnings.
 */
bool SaveTable(const TableData& table, const QString& path, const QString& directory,
               QString* error, QStringList* warnings = nullptr);

/**
 * Reads the table file at path into table, resolving relative links against linksDirectory and
 * loading the pictures of bitmap cells. A file that is not a table leaves table unchanged and
 * says why in error. Cells, names, pictures and row heights of the old table never survive.
 */
bool LoadTable(TableData& table, const QString& path, const QString& linksDirectory, QString* error,
               QStringList* warnings = nullptr);

/** LoadTable without the pictures, for readers that only want the texts. */
bool ReadTable(TableData& table, const QString& path, const QString& linksDirectory, QString* error,
               QStringList* warnings = nullptr);

/** LoadTable on bytes already read, without pictures. */
bool ParseTable(const QByteArray& bytes, TableData& table, const QString& linksDirectory,
                QString* error, QStringList* warnings = nullptr);

/** Records 1 to 4 of the table file at path; false with a reason when it is not a table. */
bool ReadTableHeader(const QString& path, TableHeader* header, QString* error);

/** Record number (1 to 499) of the table file at path. */
bool ReadTableRecord(const QString& path, int number, TableRecord* record);

/** Names of data columns 1 to count (Cells[0] of records 1 to count), in one read of the file;
 * empty for a record the file does not hold. */
QStringList ReadTableColumnNames(const QString& path, int count);

/** The whole file content SaveTable would write, without copying any link file. */
QByteArray TableBytes(const TableData& table);

/** Writes the bytes of a table file to path as SaveTable does, its error text included. */
bool SaveTableBytes(const QByteArray& bytes, const QString& path, QString* error);

/**
 * The heights of the rows a table file's bytes hold records for, the end marker's own
 * included, which LoadTable does not take; a negative one as the loader takes it, the default.
 */
QList<qint16> StoredRowHeights(const QByteArray& bytes);

} // namespace orvane

namespace orvane {

/**
 * A module's copy of a table: the table at source (links resolved against its own folder) saved
 * at target with relative links, its linked files copied into directory. Nothing else is
 * touched; a source that is not a table is reported in error and nothing is written.
 */
bool ConvertTableForModule(const QString& source, const QString& target, const QString& directory,
                           QString* error, QStringList* warnings);


} // namespace orvane
