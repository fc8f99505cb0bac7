#include "tools/copy_tool.h"

#include "common/drawing_state.h"
#include "common/wait_cursor.h"
#include "design/canvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace orvane {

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

QImage CopyTool::grabArea(ToolContext& context, const QRect& area)
{
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    const Canvas& canvas = context.canvas();
    QPainter painter(&picture);
    if (!canvas.rect().contains(area)) {
        // Beyond the canvas the picture is what the screen shows there.
        QWidget& view = context.canvasWidget();
        const QPoint global = view.mapToGlobal(area.topLeft());
        QPixmap shot;
        if (QScreen* screen = view.screen())
            shot = screen->grabWindow(0, global.x(), global.y(), area.width(), area.height());
        if (shot.isNull()) {
            QWidget* top = view.window();
            shot = top->grab(QRect(top->mapFromGlobal(global), area.size()));
        }
        painter.drawPixmap(0, 0, shot);
    }
    // The canvas part is the canvas's own pixels, without what the overlay adds.
    const QRect inside = area & canvas.rect();
    if (!inside.isEmpty())
        painter.drawImage(inside.topLeft() - area.topLeft(), canvas.drawn(), inside);
    return picture;
}

void CopyTool::finish(QPoint from, QPointF to)
{
    WaitCursor wait;
    const QRect area = spanned(from, NearestPixel(to));
    DrawingState& state = context().state();
    state.StampPicture = area.isEmpty() ? QImage() : grabArea(context(), area);
    context().repaint(area);
}

} // namespace orvane
