#pragma once

#include <QPointF>

namespace orvane {

class DesignWindow;

/**
 * Registers the zoom of every design window's canvas: Window > Zoom In (Ctrl+=), Zoom Out
 * (Ctrl+-) and Actual Size (Ctrl+0) about the middle of what the window shows, and Ctrl with
 * the mouse wheel about the pointer. The rulers follow the zoom and show it.
 */
void RegisterCanvasZoom();

/**
 * Shows window's canvas at percent (the view's nearest zoom), scrolled so that the canvas pixel
 * at `about` (a position on the canvas view) stays where it is in the window, as far as the
 * scroll bars reach. Nothing moves while the magnifier's panel is open.
 */
void ZoomCanvas(DesignWindow& window, int percent, QPointF about);
/** The same about the middle of the part of the canvas the window shows. */
void ZoomCanvas(DesignWindow& window, int percent);

} // namespace orvane
