#pragma once

#include "tools/tool_kind.h"

#include <QObject>

namespace orvane {

/** The tool button that is down on the palette (DRAW until another is pressed). */
ToolKind CurrentTool();

/**
 * Presses a tool: every open design window, by slot, takes it (its Image menu, magnifier frame,
 * tool cursor and pointers), and the palette is told. COPY and CUT OUT first make the stamp
 * source a captured area.
 */
void SelectTool(ToolKind kind);
/** DRAW is down again, as at start, without telling any window. */
void ResetToolSelection();

/** Tells listeners (the palette's buttons) which tool was selected. */
class ToolSelectionNotifier : public QObject
{
    Q_OBJECT
signals:
    void selected(orvane::ToolKind kind);
};

ToolSelectionNotifier& toolSelectionNotifier();

} // namespace orvane
