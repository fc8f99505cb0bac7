#pragma once

#include "tools/rubber_band_tool.h"

#include <functional>

namespace orvane {

/**
 * What the events feature does with the event-area tool's gestures: begin at the left press
 * (false refuses the rectangle, e.g. when no event slot is left) and finish at the release with
 * both corners in canvas pixels.
 */
struct EventAreaHooks
{
    std::function<bool(DesignWindow&, QPoint)> begin;
    std::function<void(DesignWindow&, QPoint, QPoint)> finish;
};

/** Sets the hooks for every design window; empty hooks only draw the rubber band. */
void SetEventAreaHooks(EventAreaHooks hooks);

/** The event-area tool: a black rubber band from the press point; the events come from hooks. */
class EventAreaTool : public RubberBandTool
{
public:
    using RubberBandTool::RubberBandTool;
    ToolKind kind() const override { return ToolKind::EventArea; }
    void activate() override;

protected:
    bool begin(QPoint at) override;
    /** Making events leaves the dungeon as it is. */
    bool marksModified() const override { return false; }
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
