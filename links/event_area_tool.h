#pragma once

#include "tools/rubber_band_tool.h"

namespace orvane {

/**
 * The event-area tool: a black rubber band from the left press to the release, which the
 * window's events make an event of. Making events leaves the dungeon as it is: the tool draws
 * nothing, marks nothing changed and takes no right press.
 */
class EventAreaTool : public RubberBandTool
{
public:
    using RubberBandTool::RubberBandTool;
    static ToolType type();

    PointerKind pointer() const override { return PointerCross; }
    bool imageMenuEnabled() const override { return false; }
    /** The rectangle starts before the window's own steps, which then go on without drawing. */
    bool pressFirst(const ToolEvent& event) override;
    bool drawsOnPress() const override { return false; }

protected:
    bool begin(QPoint at) override;
    bool marksModified() const override { return false; }
    /** The band is drawn in black. */
    bool previewInverts() const override { return false; }
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    QRegion previewArea(QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
