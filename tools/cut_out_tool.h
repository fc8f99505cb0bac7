#pragma once

#include "tools/copy_tool.h"

namespace orvane {

/** CUT OUT: as COPY, and the rectangle is whitened on the canvas. */
class CutOutTool : public CopyTool
{
public:
    using CopyTool::CopyTool;
    ToolKind kind() const override { return ToolKind::CutOut; }

protected:
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
