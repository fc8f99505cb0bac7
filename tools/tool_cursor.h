#pragma once

#include "design/canvas_view.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>

namespace orvane {

class DesignWindow;

/** The tool cursor lies above everything else in the overlay: the stamp shows where it goes. */
inline constexpr OverlayLayer kToolCursorLayer{"tool cursor", 40};

/**
 * The tool cursor shape1 of one design window: a picture (the stamp picture, or an outline when
 * it has none) in the canvas's tool-cursor overlay layer that the canvas handlers move with the
 * mouse; it marks where the stamp goes. Its place and size are canvas pixels.
 */
class ToolCursor : public QObject
{
    Q_OBJECT
public:
    /** The window's cursor, made hidden at (0, 0) and 0 x 0 on first use. */
    static ToolCursor& of(DesignWindow& window);

    QRect rect() const { return m_rect; }
    QPoint pos() const { return m_rect.topLeft(); }
    QSize size() const { return m_rect.size(); }
    bool isShown() const { return m_shown; }
    const QImage& picture() const { return m_picture; }

    void moveTo(QPoint topLeft);
    void resize(QSize size);
    void setPicture(const QImage& picture);
    void setShown(bool shown);
    /** The pointer over the cursor and over the canvas (2 cross-hair, 0 default arrow). */
    void setPointers(Qt::CursorShape shape);

    /**
     * Where the cursor's top-left corner goes for a mouse at p: p rounded, or, with snapping on
     * and a spacing above 0, the nearest multiples of spacing.
     */
    static QPoint Place(QPointF p, bool snap, float spacing);

private:
    explicit ToolCursor(DesignWindow& window);
    /** Repaints where the cursor was and where it is. */
    void repaint(const QRect& before);

    DesignWindow& m_window;
    QRect m_rect;
    QImage m_picture;
    bool m_shown = false;
};

/**
 * What the image commands and the library need of a window's tool cursor, whoever keeps it:
 * where it stands, and showing a picture in it.
 */
QRect ToolCursorRect(DesignWindow& window);
bool ToolCursorShown(DesignWindow& window);
QImage ToolCursorPicture(DesignWindow& window);
/** window's tool cursor shows picture at size; its pointer and the canvas's become pointer. */
void ShowToolCursor(DesignWindow& window, QSize size, const QImage& picture,
                    Qt::CursorShape pointer);

} // namespace orvane
