#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QWidget>

namespace orvane {

class ToolContext;

/** The magnified view Picture7: shows its image and hands its mouse events to the panel. */
class MagnifierView : public QWidget
{
    Q_OBJECT
public:
    explicit MagnifierView(QWidget* parent);
    QImage image;

signals:
    void pressed(Qt::MouseButton button);
    void moved(QPointF pos, Qt::MouseButtons buttons);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

/**
 * The magnifier's panel in one design window: Picture9 on the canvas with the view Picture7
 * (five times the frame's area, with its grey cell grid) and the cell cursor Picture8. Cells are
 * painted with DrawColor (left button) or AltColor (right button) into view and canvas.
 */
class MagnifierPanel : public QObject
{
    Q_OBJECT
public:
    explicit MagnifierPanel(ToolContext& context);
    /** A window closed with its magnifier open gives the palette back. */
    ~MagnifierPanel() override;

    bool isOpen() const;
    /** Opens on the frame's area whose top left is source (canvas pixels), with the tool
     * cursor out of the way and the palette disabled. */
    void open(QPoint source);
    /** Closes, giving back the palette, the line width and the scroll positions. */
    void close();

    QPoint source() const { return m_source; }
    QWidget* panel() const { return m_panel; }
    MagnifierView* view() const { return m_view; }
    QWidget* cellCursor() const { return m_cellCursor; }
    /** The cell cursor's place in view pixels. */
    QPoint cell() const { return m_cell; }

    // The view's handlers, in view pixels.
    void viewMouseMove(QPointF pos, Qt::MouseButtons buttons);
    void viewMouseDown(Qt::MouseButton button);
    void viewMouseUp();

    /** The cell cursor's colour (DrawColor). */
    void setCellCursorColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint(Qt::MouseButtons buttons);

    ToolContext& m_context;
    QWidget* m_panel = nullptr;
    MagnifierView* m_view = nullptr;
    QWidget* m_cellCursor = nullptr;
    QPoint m_source;
    QPoint m_cell;
    int m_savedLineWidth = 1;
    QPoint m_savedScroll;
    bool m_open = false;
};

} // namespace orvane
