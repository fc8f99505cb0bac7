#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPrinter;

namespace orvane {

class DesignWindow;

/**
 * Where the picture goes on a printable page of size page (printer pixels): at the top left,
 * page width x scale by page height x scale, each to the nearest pixel (halves to even). The
 * picture's own proportions play no part.
 */
QRect PrintTarget(QSize page, float scale);

/**
 * Prints picture stretched into PrintTarget(printable page, scale) on one page of printer and
 * ends the document. False with error set when the job cannot start or fails.
 */
bool PrintPicture(QPrinter& printer, const QImage& picture, float scale, QString* error);

/** The printer that Printer Setup chooses and every Print uses, for the whole run. */
QPrinter& programPrinter();
/** Drops the chosen printer; the next use makes a fresh one. */
void ResetProgramPrinter();

/** File > Print of window: commits its canvas, then prints the committed picture with PSCA. */
void PrintDungeon(DesignWindow& window);
/** File > Printer Setup: the printer dialog on programPrinter(). */
void PrinterSetup(DesignWindow& window);

/** Registers both commands in the design window's File menu. */
void RegisterPrintCommands();

} // namespace orvane
