/*
 * Keeps variables and their values in flat files of fixed-size records: a catalogue of 58-byte
 * ones, and for each variable a file of 65-byte ones. A read goes through readRecords and
 * parseRecords to the record's decode(). A change goes through rewriteRecords, which loads the
 * file, lets a lambda edit the list, then encodes the list and replaces the file. Changes to
 * values first pass rewriteValues, which turns the variable's name into a path. No records are
 * held between calls, so a change starts from what the file holds then.
 */
#include "adventure/variable_files.h"

#include "adventure/adventure_folder.h"
#include "common/record_io.h"

#include <QStringList>

namespace orvane {

namespace {

/** The record's bytes at exactly size, a short one padded with blanks. */
QByteArray whole(QByteArrayView record, qsizetype size)
{
    // qMin keeps first() inside the view and the padding length from going negative. For size 58,
    // a 10-byte record gains 48 blanks; a 60-byte one is cut to 58 and gains none.
    QByteArray bytes = record.first(qMin(size, record.size())).toByteArray();
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

} // namespace

VariableRecord VariableRecord::decode(QByteArrayView record)
{
    const QByteArray r = whole(record, Size);
    return {GetText(r.constData(), NameSize), GetText(r.constData() + NameSize, DescriptionSize)};
}

QByteArray VariableRecord::encode() const
{
    QByteArray record(Size, ' ');
    PutText(record.data(), NameSize, Name);
    PutText(record.data() + NameSize, DescriptionSize, Description);
    return record;
}

ValueRecord ValueRecord::decode(QByteArrayView record)
{
    ValueRecord value;
    value.Value = GetText(whole(record, ValueSize).constData(), ValueSize);
    // A record too short for the reserved part leaves Reserved empty, and encode() then writes
    // blanks there. A full one carries bytes 50 to 64 unchanged through a rewrite.
    if (record.size() >= Size)
        value.Reserved = record.sliced(ValueSize, ReservedSize).toByteArray();
    return value;
}

QByteArray ValueRecord::encode() const
{
    QByteArray record(Size, ' ');
    PutText(record.data(), ValueSize, Value);
    if (Reserved.size() == ReservedSize)
        record.replace(ValueSize, ReservedSize, Reserved);
    return record;
}

namespace {

template <typename Record> QList<Record> parseRecords(QByteArrayView bytes)
{
    QList<Record> records;
    // Integer division leaves out a partial tail: 130 catalogue bytes give 2 records, and the last
    // 14 bytes are not decoded. It also keeps each sliced() below inside the view.
    const qsizetype count = bytes.size() / Record::Size;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        records.append(Record::decode(bytes.sliced(i * Record::Size, Record::Size)));
    return records;
}

template <typename Record> QByteArray encodeRecords(const QList<Record>& records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * Record::Size);
    for (const Record& r : records)
        bytes.append(r.encode());
    return bytes;
}

template <typename Record> QList<Record> readRecords(const QString& path)
{
    QByteArray bytes;
    // Any failure gives an empty list, so callers can't tell a missing file from an unreadable
    // one. Code that writes the records back must use loadForRewrite instead.
    if (ReadSmallFile(path, &bytes) != FileRead::Ok)
        return {};
    return parseRecords<Record>(bytes);
}

/**
 * The records of a file about to be rewritten. A missing file has none; one that is there but
 * cannot be read is refused, so that rewriting it cannot drop its records.
 */
template <typename Record>
bool loadForRewrite(const QString& path, QList<Record>* records, QString* error)
{
    QByteArray bytes;
    switch (ReadSmallFile(path, &bytes)) {
    case FileRead::Ok:
        *records = parseRecords<Record>(bytes);
        return true;
    case FileRead::Missing:
        records->clear();
        return true;
    case FileRead::Unreadable:
        if (error)
            *error = QStringLiteral("%1 can not be read").arg(path);
        return false;
    case FileRead::TooLarge:
        if (error)
            *error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    return false;
}

QString noValueFile(const QString& variableName)
{
    return QStringLiteral("The variable name \"%1\" can not name a value file").arg(variableName);
}

/** Loads the records of path, changes them and puts the file back whole; kept gets the result. */
template <typename Record, typename Change>
bool rewriteRecords(const QString& path, Change change, QList<Record>* kept, QString* error)
{
    QList<Record> records;
    if (!loadForRewrite(path, &records, error))
        return false;
    change(records);
    if (!ReplaceFile(path, encodeRecords(records), error))
        return false;
    // Filled only once the file is replaced, so after a failure the caller's list is as it was.
    if (kept)
        *kept = records;
    return true;
}

template <typename Change>
bool rewriteValues(const QString& variableName, Change change, QList<ValueRecord>* kept,
                   QString* error)
{
    const QString path = ValueFile(variableName);
    // An empty path is ValueFile's refusal of the name, so this returns before any file is
    // touched.
    if (path.isEmpty()) {
        if (error)
            *error = noValueFile(variableName);
        return false;
    }
    return rewriteRecords<ValueRecord>(path, change, kept, error);
}

} // namespace

QList<VariableRecord> ParseVariableCatalogue(QByteArrayView bytes)
{
    return parseRecords<VariableRecord>(bytes);
}

QList<ValueRecord> ParseValueFile(QByteArrayView bytes)
{
    return parseRecords<ValueRecord>(bytes);
}

QString VariableCatalogueFile()
{
    return AdventureFile(QStringLiteral("var.dat"));
}

QString ValueFile(const QString& variableName)
{
    if (!IsPlainFileName(variableName))
        return {};
    return AdventureFile(variableName + QStringLiteral(".dat"));
}

QString StoredVariableName(const QString& name)
{
    // The name takes the same PutText and GetText trip as in encode() and decode(), so the result
    // equals the text a later read of the catalogue gives.
    QByteArray field(VariableRecord::NameSize, ' ');
    PutText(field.data(), VariableRecord::NameSize, name);
    return GetText(field.constData(), VariableRecord::NameSize);
}

QList<VariableRecord> ReadVariableCatalogue()
{
    return readRecords<VariableRecord>(VariableCatalogueFile());
}

bool AppendVariable(const VariableRecord& variable, QString* error)
{
    return rewriteRecords<VariableRecord>(
        VariableCatalogueFile(), [&](QList<VariableRecord>& r) { r.append(variable); }, nullptr,
        error);
}

bool RemoveVariable(const QString& name, QList<VariableRecord>* kept, QString* error)
{
    return rewriteRecords<VariableRecord>(
        VariableCatalogueFile(),
        [&](QList<VariableRecord>& records) {
            // The comparison is exact and case-sensitive against decoded names, so name has to be
            // in its stored form. With no match the file is still rewritten, with the same
            // records.
            records.removeIf([&](const VariableRecord& r) { return r.Name == name; });
        },
        kept, error);
}

QList<ValueRecord> ReadValues(const QString& variableName)
{
    return readRecords<ValueRecord>(ValueFile(variableName));
}

QStringList ReadValueTexts(const QString& variableName)
{
    QStringList texts;
    for (const ValueRecord& r : ReadValues(variableName))
        texts.append(r.Value);
    return texts;
}

bool AppendValue(const QString& variableName, const QString& value, QString* error)
{
    // The new record's Reserved is empty, so encode() writes its 15 bytes as blanks.
    return rewriteValues(
        variableName, [&](QList<ValueRecord>& r) { r.append({value, {}}); }, nullptr, error);
}

bool RemoveValue(const QString& variableName, const QString& value, QList<ValueRecord>* kept,
                 QString* error)
{
    return rewriteValues(
        variableName,
        [&](QList<ValueRecord>& records) {
            records.removeIf([&](const ValueRecord& r) { return r.Value == value; });
        },
        kept, error);
}

} // namespace orvane
