#include "design/printing.h"

#include "common/prompter.h"
#include "common/settings.h"
#include "common/wait_cursor.h"
#include "design/design_commands.h"
#include "design/design_window.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <limits>

namespace orvane {

namespace {

const QString kPrintFailed =
    QStringLiteral("The map could not be printed: no printer is ready or the print job failed.");

int scaledSide(int side, float scale)
{
    // Single precision, as the printer's scale is; the default rounding is to nearest even.
    const double v = std::nearbyint(static_cast<double>(static_cast<float>(side) * scale));
    if (!(v > 0))
        return 0;
    return v >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                : static_cast<int>(v);
}

} // namespace

QRect PrintTarget(QSize page, float scale)
{
    return {0, 0, scaledSide(page.width(), scale), scaledSide(page.height(), scale)};
}

bool PrintPicture(QPrinter& printer, const QImage& picture, float scale, QString* error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = kPrintFailed;
        return false;
    }
    // A PDF keeps the map's pixels as they are: JPEG would blur its line art with grey halos.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The painter's device is the printable page, in printer pixels.
    const QRect target = PrintTarget({painter.device()->width(), painter.device()->height()}, scale);
    if (!target.isEmpty() && !picture.isNull())
        painter.drawImage(target, picture);
    const bool ended = painter.end();
    if (!ended && error)
        *error = kPrintFailed;
    return ended && printer.printerState() != QPrinter::Error;
}

namespace {

QPrinter* g_printer = nullptr;

void dropPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

} // namespace

QPrinter& programPrinter()
{
    // Made on first use and gone with the application object, before Qt itself is.
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        static const bool dropAtExit = (qAddPostRoutine(dropPrinter), true);
        Q_UNUSED(dropAtExit);
    }
    return *g_printer;
}

void ResetProgramPrinter()
{
    dropPrinter();
}

namespace {

/** A printer whose job failed stays active and takes no new choice: start a fresh one with the
 * same choice. */
void renewPrinter()
{
    QPrinter& old = programPrinter();
    if (old.printerState() == QPrinter::Idle)
        return;
    auto* fresh = new QPrinter(QPrinter::HighResolution);
    fresh->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(old.printerName());
    fresh->setOutputFileName(old.outputFileName());
    fresh->setPageLayout(old.pageLayout());
    delete g_printer;
    g_printer = fresh;
}

} // namespace

void PrintDungeon(DesignWindow& window)
{
    WaitCursor wait;
    // Everything drawn so far is printed, and Undo afterwards has nothing to take back.
    window.canvas().commit();
    QString error;
    if (!PrintPicture(programPrinter(), window.canvas().committed(), settings().PSCA, &error)) {
        renewPrinter();
        ShowMessage(error, MsgInformation);
    }
}

void PrinterSetup(DesignWindow& window)
{
    QPrintDialog dialog(&programPrinter(), &window);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    dialog.exec();
}

void RegisterPrintCommands()
{
    // Last of the file commands, above Exit.
    const MenuPlace aboveExit = MenuPlace::Before(kFileMenu, kFileExitSeparator);
    RegisterDesignCommand({QStringLiteral("PrinterSEtupMenuoptions"),
                           QStringLiteral("&Printer Setup"),
                           aboveExit,
                           {},
                           &PrinterSetup});
    RegisterDesignCommand({QStringLiteral("Printdungeon"), QStringLiteral("&Print"), aboveExit,
                           QKeySequence(Qt::CTRL | Qt::Key_P), &PrintDungeon});
}

} // namespace orvane
