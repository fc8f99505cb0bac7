#pragma once

#include "tools/rubber_band_tool.h"

namespace orvane {

/** The rubber bands of LINE MAKE, BOX and CIRCLE use the canvas pen, inverted. */
class ShapeTool : public RubberBandTool
{
public:
    using RubberBandTool::RubberBandTool;

protected:
    void useCanvasPen(QPainter& painter) const;
    /** The width of that pen. */
    int penWidth() const;
};

} // namespace orvane
