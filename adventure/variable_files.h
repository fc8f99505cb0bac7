#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace orvane {

/** One record of the variable catalogue "var.dat": 58 bytes. */
struct VariableRecord
{
    static constexpr qsizetype Size = 58;
    static constexpr qsizetype NameSize = 8;
    static constexpr qsizetype DescriptionSize = 50;

    QString Name;        ///< offset 0, names the value file
    QString Description; ///< offset 8

    static VariableRecord decode(QByteArrayView record);
    QByteArray encode() const;
};

/** One record of a variable's value file: 65 bytes. */
struct ValueRecord
{
    static constexpr qsizetype Size = 65;
    static constexpr qsizetype ValueSize = 50;
    static constexpr qsizetype ReservedSize = 15;

    QString Value;       ///< offset 0
    QByteArray Reserved; ///< offset 50; never read, copied as it is

    static ValueRecord decode(QByteArrayView record);
    /** A reserved part that is not 15 bytes long is written as blanks. */
    QByteArray encode() const;
};

/** The whole records of a catalogue's bytes, in order; a partial last record is no record. */
QList<VariableRecord> ParseVariableCatalogue(QByteArrayView bytes);
/** The whole records of a value file's bytes, in order. */
QList<ValueRecord> ParseValueFile(QByteArrayView bytes);

/** "var.dat" in the adventure folder. */
QString VariableCatalogueFile();
/** The value file of a variable: its name and ".dat" in the adventure folder, or an empty text
 * when the name would lead out of the folder. */
QString ValueFile(const QString& variableName);

/** The name as the catalogue keeps it: cut to 8 characters, without trailing blanks. */
QString StoredVariableName(const QString& name);

/** The catalogue's records; a missing or unreadable catalogue has none. */
QList<VariableRecord> ReadVariableCatalogue();
/** Adds a record at the end of the catalogue. */
bool AppendVariable(const VariableRecord& variable, QString* error = nullptr);
/** Rewrites the catalogue without every record named name; kept receives the others. */
bool RemoveVariable(const QString& name, QList<VariableRecord>* kept, QString* error = nullptr);

/** The variable's values; a missing value file has none. */
QList<ValueRecord> ReadValues(const QString& variableName);
/** The texts of the variable's values, in file order. */
QStringList ReadValueTexts(const QString& variableName);
/** Adds a value at the end of the variable's value file. */
bool AppendValue(const QString& variableName, const QString& value, QString* error = nullptr);
/** Rewrites the value file without every value equal to value; kept receives the others. */
bool RemoveValue(const QString& variableName, const QString& value, QList<ValueRecord>* kept,
                 QString* error = nullptr);

} // namespace orvane
