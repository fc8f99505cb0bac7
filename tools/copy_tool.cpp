/*
 * Captures a dragged rectangle as the stamp picture. Choosing the tool points the stamp source at
 * captures, the drag shows an inverted outline, and finish builds the image from the canvas's
 * pixels, adding a screen grab where the rectangle reaches past the canvas.
 */
#include "tools/copy_tool.h"

#include "common/drawing_state.h"
#include "common/wait_cursor.h"
#include "design/canvas.h"
#include "tools/overlay_area.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace orvane {

// Sizes are plain differences, so the far edge is excluded: (2, 3) and (10, 8) give 8 by 5 at (2,
// 3). Points sharing a row or column give an empty rectangle.
QRect CopyTool::spanned(QPoint a, QPoint b)
{
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                 std::abs(a.y() - b.y()));
}

ToolType CopyTool::type()
{
    ToolType type{
        QStringLiteral("COPY"), QStringLiteral("GroupPush3D10"), 1, 2, QStringLiteral("Copy"),
        MakeTool<CopyTool>};
    type.prepare = takeStampFromCapture;
    return type;
}

void CopyTool::takeStampFromCapture()
{
    drawingState().StampSource = StampFromCapture;
}

void CopyTool::press(const ToolEvent& event)
{
    context().setModified();
    RubberBandTool::press(event);
}

void CopyTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useInvertingPen(painter, 1, Qt::SolidLine);
    painter.drawRect(spanned(from, NearestPixel(to)));
}

QRegion CopyTool::previewArea(QPoint from, QPointF to) const
{
    return OutlineArea(spanned(from, NearestPixel(to)), 1);
}

QImage CopyTool::grabArea(ToolContext& context, const QRect& area)
{
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    // White remains wherever neither the screen grab nor the canvas supplies pixels.
    picture.fill(Qt::white);
    const Canvas& canvas = context.canvas();
    QPainter painter(&picture);
    if (!canvas.rect().contains(area)) {
        // Beyond the canvas the picture is what the screen shows there, brought to canvas
        // pixels from the canvas's zoom.
        CanvasView& view = context.canvasWidget();
        const QRect shown = view.toWidget(area);
        const QPoint global = view.mapToGlobal(shown.topLeft());
        QPixmap shot;
        if (QScreen* screen = view.screen())
            shot = screen->grabWindow(0, global.x(), global.y(), shown.width(), shown.height());
        // When the screen gives no picture, the program's own top window is rendered instead.
        if (shot.isNull()) {
            QWidget* top = view.window();
            shot = top->grab(QRect(top->mapFromGlobal(global), shown.size()));
        }
        // Zoom is a percentage: at 200 a 40 by 30 area is shown as 80 by 60, and the factor 0.5
        // brings it back.
        const QSizeF size = QSizeF(shot.size()) * (100.0 / view.zoom());
        painter.drawPixmap(QRectF(QPointF(0, 0), size), shot, QRectF(shot.rect()));
    }
    // The canvas part is the canvas's own pixels, without what the overlay adds.
    const QRect inside = area & canvas.rect();
    // Painted after the screen grab so that it replaces the grab there. For an area starting at
    // (-5, 0) the canvas part lands at (5, 0) in the picture.
    if (!inside.isEmpty())
        painter.drawImage(inside.topLeft() - area.topLeft(), canvas.drawn(), inside);
    return picture;
}

void CopyTool::finish(QPoint from, QPointF to)
{
    WaitCursor wait;
    const QRect area = spanned(from, NearestPixel(to));
    DrawingState& state = context().state();
    // An empty drag clears any earlier capture.
    state.StampPicture = area.isEmpty() ? QImage() : grabArea(context(), area);
}

} // namespace orvane
