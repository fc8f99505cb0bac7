#pragma once

namespace orvane {

/** The tool buttons of the tools palette; exactly one is down at a time. */
enum class ToolKind : int
{
    Stamp,
    Draw,
    LineMake,
    Erase,
    Copy,
    CutOut,
    Box,
    Letter,
    Circle,
    Fill,
    Bomb,
    Magnifier,
    EventArea,
};

} // namespace orvane
