/*
 * Saves and loads the link file that belongs to a dungeon, working on the event table of the
 * window's LinkEvents, and tells the user what went wrong. Saving passes RequestTableConversion to
 * the writer as a callback; it drives the table maker through the shared DialogExchange and blocks
 * until that has answered. Loading stops the blinking, fills the table, then has LinkEvents reset
 * its marks and repaint, in that order.
 */
#include "links/link_file.h"

#include "common/dialog_exchange.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/wait_cursor.h"
#include "common/window_openers.h"
#include "design/design_window.h"
#include "links/link_events.h"
#include "links/link_store.h"

#include <QEventLoop>
#include <QTimer>

namespace orvane {

bool SaveLinks(DesignWindow& window, const QString& path, const QString& directory, bool module)
{
    LinkEvents* events = LinkEvents::of(window);
    if (!events)
        return false;
    LinkSaveReport report;
    {
        // The inner block ends the wait cursor before the first message is shown.
        WaitCursor wait;
        report = WriteLinkFile(events->table(), path, directory, module, RequestTableConversion);
    }
    const QString linkPath = LinkFileName(path);
    if (!report.written)
        ShowMessage(
            QStringLiteral("The events could not be saved in %1: %2").arg(linkPath, report.error),
            MsgInformation);
    // Each non-empty list gets a message of its own, one name per line. These lists leave the
    // result alone: a save with failed copies still returns true if the link file was written.
    const auto tell = [](const QStringList& names, const char* text) {
        if (!names.isEmpty())
            ShowMessage(QLatin1String(text) + names.join(QLatin1Char('\n')), MsgInformation);
    };
    tell(report.clashes, "These linked files were not copied into the module, which holds "
                         "another file of the same name; their events keep the whole path:\n");
    tell(report.outside, "These linked files were not copied into the module, where their names "
                         "are symbolic links that lead out of its folder; their events keep the "
                         "whole path:\n");
    tell(report.notCopied, "These linked files could not be copied into the module:\n");
    tell(report.cutTexts, "These texts are longer than the 40 characters that the link file "
                          "holds and were saved cut:\n");
    return report.written;
}

void LoadLinks(DesignWindow& window, const QString& path, const QString& directory)
{
    LinkEvents* events = LinkEvents::of(window);
    if (!events)
        return;
    // Has to precede the reading, as it repaints the current marker of the old events;
    // eventsReplaced does not stop the timer.
    events->DeselectEvent();
    const LinkLoadReport report = ReadLinkFile(events->table(), path, directory);
    events->eventsReplaced();
    const QString linkPath = LinkFileName(path);
    if (!report.readable)
        ShowMessage(QStringLiteral("The link file %1 could not be read; the events it holds are "
                                   "not loaded")
                        .arg(linkPath),
                    MsgWarning);
    else if (report.damaged())
        ShowMessage(QStringLiteral("The link file %1 is damaged or is no link file; the events "
                                   "that could not be read are left out")
                        .arg(linkPath),
                    MsgWarning);
}

void RequestTableConversion(const QString& source, const QString& target, const QString& directory)
{
    DialogExchange& exchange = DialogExchange::instance();
    // This value marks the request as pending, and any other value counts as the answer. The
    // fields are filled before the window is shown, so it can read them as it opens.
    exchange.State = ExchangeConvertTable;
    exchange.Text = source;
    exchange.Target = target;
    exchange.Directory = directory;
    if (!ShowNamedWindow(kTableMakerName)) {
        // No window will answer, so the request is withdrawn rather than left pending.
        exchange.State = ExchangeCancel;
        return;
    }
    // An answer given while the window was being shown needs no waiting.
    if (exchange.State != ExchangeConvertTable)
        return;
    // The table maker may answer later, through the exchange or by setting its State.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&exchange, &DialogExchange::answered, &loop, &QEventLoop::quit);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (exchange.State != ExchangeConvertTable)
            loop.quit();
    });
    // The answered signal ends the loop at once; a State changed without it is noticed at the next
    // check, about 50 ms later at most.
    check.start(50);
    loop.exec();
}

} // namespace orvane
