#pragma once

#include "tools/copy_tool.h"

namespace orvane {

/** CUT OUT: as COPY, and the rectangle is whitened on the canvas. */
class CutOutTool : public CopyTool
{
public:
    using CopyTool::CopyTool;
    static ToolType type();

protected:
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
