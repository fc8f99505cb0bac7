/*
 * Passes requests to the table maker through the one shared DialogExchange, whose State says which
 * request is pending. The asking side fills the fields and shows the window by name; the answering
 * side acts on them and sets State back to ExchangeCancel, which ends the request. A conversion is
 * normally done inside the opener, so the requester waits in an event loop just when State is
 * still pending afterwards.
 */
#include "tables/table_requests.h"

#include "common/dialog_exchange.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/window_openers.h"
#include "tables/table_file.h"
#include "tables/table_maker.h"

#include <QEventLoop>
#include <QTimer>

namespace orvane {

bool RequestTableDisplay(const QString& path, const QString& directory)
{
    DialogExchange& exchange = DialogExchange::instance();
    exchange.Text = path;
    exchange.Directory = directory;
    exchange.State = ExchangeOpenTable;
    if (ShowNamedWindow(kTableMakerName))
        return true;
    // Without a table maker the request must not wait for the next one to open.
    exchange.State = ExchangeCancel;
    return false;
}

void RequestTableConversion(const QString& source, const QString& target, const QString& directory)
{
    DialogExchange& exchange = DialogExchange::instance();
    exchange.State = ExchangeConvertTable;
    exchange.Text = source;
    exchange.Target = target;
    exchange.Directory = directory;
    if (!ShowNamedWindow(kTableMakerName)) {
        exchange.State = ExchangeCancel;
        return;
    }
    // OpenTableMakerByName converts before it returns, so the request is usually over here and no
    // loop is started.
    if (exchange.State != ExchangeConvertTable)
        return;
    // The table maker may answer later, through the exchange or by setting its State.
    QEventLoop loop;
    // A change of State sends no signal, so it is polled every 50 ms beside the answered signal.
    QTimer check;
    QObject::connect(&exchange, &DialogExchange::answered, &loop, &QEventLoop::quit);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (exchange.State != ExchangeConvertTable)
            loop.quit();
    });
    check.start(50);
    loop.exec();
}

std::optional<TableDisplayRequest> TakeTableDisplayRequest()
{
    DialogExchange& exchange = DialogExchange::instance();
    if (exchange.State != ExchangeOpenTable)
        return std::nullopt;
    // Ending the request leaves Text and Directory in place, so they can still be read for the
    // result.
    exchange.State = ExchangeCancel;
    return TableDisplayRequest{exchange.Text, exchange.Directory};
}

bool ConvertPendingTable()
{
    DialogExchange& exchange = DialogExchange::instance();
    if (exchange.State != ExchangeConvertTable)
        return false;
    QString error;
    QStringList warnings;
    if (!ConvertTableForModule(exchange.Text, exchange.Target, exchange.Directory, &error,
                               &warnings))
        ShowMessage(error, MsgInformation);
    else if (!warnings.isEmpty())
        ShowMessage(warnings.join(QLatin1Char('\n')), MsgInformation);
    // Ended after a failure too, otherwise RequestTableConversion would go on waiting.
    exchange.State = ExchangeCancel;
    return true;
}

void OpenTableMakerByName()
{
    if (!ConvertPendingTable()) // no window is needed for a conversion
        ShowTableMaker();
}

} // namespace orvane
