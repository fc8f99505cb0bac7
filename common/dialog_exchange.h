#pragma once

#include <QObject>
#include <QString>

namespace orvane {

/** States of the dialog exchange. */
enum ExchangeState : qint16
{
    ExchangeCancel = 0,       ///< Cancel of the link choosers and the value picker
    ExchangeFirst = 1,        ///< OK, or the first choice
    ExchangeSecond = 2,       ///< the second choice, or Cancel of the file dialog
    ExchangeWaiting = 5,      ///< a dialog is open and its caller waits (also open mode)
    ExchangeSaveMode = 6,     ///< the file dialog is open in save mode
    ExchangeOpenTable = 20,   ///< table maker: open table Text for display
    ExchangeConvertTable = 30 ///< table maker: convert table Text to relative links at Target
};

/** The one program-wide record through which a caller and a dialog window talk. */
class DialogExchange : public QObject
{
    Q_OBJECT
public:
    static DialogExchange& instance();

    qint16 State = ExchangeCancel;
    QString Text;      ///< a whole path, a formula or a variable name
    QString Directory; ///< the directory chosen in the file dialog
    QString Target;    ///< the destination path of a table conversion
    QString Prompt;    ///< the question or prompt; the value picker answers in it
    QString Choice1;
    QString Choice2;
    qint16 MakeModule = 0; ///< -1 when "Make Module" was ticked at OK

    /** Every field as at program start. */
    void reset();
    /** A dialog gives its answer: sets State and wakes the waiting caller. */
    void answer(qint16 state);

signals:
    void answered();
};

} // namespace orvane
