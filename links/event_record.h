#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>

namespace orvane {

/** The action of an event. */
enum EventKind : qint16
{
    NoAction = 0,
    DisplayTable = 1,
    RollDice = 2,
    // 3 is not assigned: performing it does nothing.
    ShowBitmap = 4,
    PlayWave = 5,
    JumpToDungeon = 6,
    ShowGif = 7,
    ShowTextFile = 8,
    ShowTableResult = 9,
};

/** One event of a design window, as the link file holds it (214 bytes, see WriteEventRecord). */
struct EventRecord
{
    static constexpr int kSize = 214;
    static constexpr int kTextLength = 40;

    qint16 FreeMark = 0; ///< in the link file 1 marks a free slot; in memory always 0
    qint16 Slot = 0;
    qint16 Kind = NoAction;
    std::array<QString, 4> Text;    ///< use depends on Kind; at most 40 characters are stored
    std::array<qint16, 4> Choice{}; ///< the table-result choices
    std::array<qint16, 4> Reserved1{};
    std::array<qint16, 4> Flags{}; ///< Flags[1]: -1 when written by a module save
    std::array<qint16, 4> Reserved2{};
    std::array<qint16, 4> Reserved3{};
    qint16 Left = 0;
    qint16 Top = 0;
    qint16 Width = 0;
    qint16 Height = 0;

    static constexpr int kModuleFlag = 1; ///< index of the module flag in Flags
    bool isModule() const { return Flags[kModuleFlag] == -1; }

    bool operator==(const EventRecord&) const = default;
};

/** The 214 bytes of record: little-endian integers, texts cut or blank-padded to 40. */
QByteArray WriteEventRecord(const EventRecord& record);
/** The record in the first 214 bytes of bytes, texts without trailing blanks; a shorter
 * input reads its missing fields as 0 and empty. */
EventRecord ReadEventRecord(QByteArrayView bytes);

/** Whether text is stored unchanged in a text field: at most 40 characters, all Latin-1. */
bool FitsTextField(const QString& text);

/** Whether kind is one of the values 0 to 9 that the Link menu and the file know. */
inline bool IsEventKind(qint16 kind)
{
    return kind >= 0 && kind <= 9;
}

} // namespace orvane
