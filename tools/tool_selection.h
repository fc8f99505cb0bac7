#pragma once

#include <QObject>
#include <QString>

namespace orvane {

/** The tool that is down at the palette's load (DRAW). */
QString StartTool();
/** The tool button that is down on the palette (the start tool until another is pressed). */
QString CurrentTool();

/**
 * Presses the tool of that name: every open design window, by slot, takes it (its Image menu,
 * tool cursor and pointer), and the palette is told. A tool that prepares its selection (COPY
 * and CUT OUT make the stamp source a captured area) does so first. An unknown name does
 * nothing.
 */
void SelectTool(const QString& name);
/** The start tool is down again, without telling any window. */
void ResetToolSelection();

/** Tells listeners (the palette's buttons) which tool was selected. */
class ToolSelectionNotifier : public QObject
{
    Q_OBJECT
signals:
    void selected(const QString& name);
};

ToolSelectionNotifier& toolSelectionNotifier();

} // namespace orvane
