#pragma once

#include "tools/tool.h"

#include <memory>

namespace orvane {

class MagnifierPanel;

/**
 * The magnifier: while it is down its frame Shape2 follows the pointer; a press opens the
 * panel on the frame's area, and the next press closes it. The Image menu is disabled meanwhile.
 */
class MagnifierTool : public Tool
{
public:
    explicit MagnifierTool(ToolContext& context);
    ~MagnifierTool() override;
    static ToolType type();

    PointerKind pointer() const override { return PointerCross; }
    bool imageMenuEnabled() const override { return false; }
    void activate() override;
    void deactivate() override;
    bool pressFirst(const ToolEvent& event) override;
    bool holdsMoves() const override;
    void move(const ToolEvent& event) override;
    void drawColorChosen(const QColor& color) override;

    /** The frame Shape2, in canvas pixels. */
    QRect frameRect() const;
    bool frameShown() const { return m_frameShown; }
    MagnifierPanel& panel() const { return *m_panel; }

private:
    void moveFrame(QPoint topLeft);
    void setFrameShown(bool shown);
    void open();
    void close();

    std::unique_ptr<MagnifierPanel> m_panel;
    QPoint m_frame;
    bool m_frameShown = false;
};

} // namespace orvane
