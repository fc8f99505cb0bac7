#pragma once

// Small helpers of the link tests: events and their records, wave files, list contents.

#include "links/event_record.h"
#include "links/event_table.h"

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

// Paths read as text in failure reports.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

/** An event of kind with its four texts. */
inline orvane::EventRecord event(qint16 kind, const QString& t0 = {}, const QString& t1 = {},
                                 const QString& t2 = {}, const QString& t3 = {})
{
    orvane::EventRecord r;
    r.Kind = kind;
    r.Text = {t0, t1, t2, t3};
    return r;
}

/** Creates an event spanning p and q; fails the test when the table refuses it. */
inline int create(orvane::EventTable& table, QPoint p, QPoint q)
{
    EXPECT_EQ(table.beginCreation(), orvane::EventTable::Begin::Started);
    const int slot = table.CurrentEvent;
    EXPECT_TRUE(table.finishCreation(p, q));
    return slot;
}

/** Puts kind and texts into the record of slot, as a setup command does. */
inline void setUp(orvane::EventTable& table, int slot, const orvane::EventRecord& r)
{
    orvane::EventRecord* target = table.record(slot);
    ASSERT_NE(target, nullptr);
    const qint16 keep = target->Slot;
    *target = r;
    target->Slot = keep;
}

/** The kinds of the events in use, by slot. */
inline QList<qint16> EventKinds(const orvane::EventTable& table)
{
    QList<qint16> kinds;
    for (int slot = 0; slot <= table.highestSlot(); ++slot)
        if (table.inUse(slot))
            kinds << table.record(slot)->Kind;
    return kinds;
}

inline qint16 int16At(const QByteArray& bytes, int offset)
{
    return qint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

inline QList<qint16> slotFree(std::initializer_list<int> values)
{
    QList<qint16> list;
    for (int v : values)
        list.append(qint16(v));
    return list;
}

inline QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

inline QByteArray le32(qint64 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(quint32(v), b.data());
    return b;
}

/** A wave file: the format chunk, then a data chunk of dataBytes (declared may differ). */
inline QByteArray wave(int format, int channels, int rate, int bits, int dataBytes,
                       qint64 declaredData = -1)
{
    const int frame = channels * bits / 8;
    QByteArray fmt =
        le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
    QByteArray samples(dataBytes, '\x40');
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(fmt.size()) + fmt + "data" +
                      le32(declaredData < 0 ? dataBytes : declaredData) + samples;
    return "RIFF" + le32(body.size()) + body;
}

inline QStringList items(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all.append(list->item(i)->text());
    return all;
}

inline QString fixture(const char* name)
{
    return QStringLiteral(ORVANE_FIXTURES "/links/") + QLatin1String(name);
}
