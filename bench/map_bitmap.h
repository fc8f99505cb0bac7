#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::bench {

/**
 * A 24-bit BMP file (bottom-up rows) of a drawn dungeon map, size x size pixels: white, with a
 * grey grid every 24 pixels, rooms with thick walls, corridors, doors, pillars, diagonal lines
 * and text labels. The same bytes on every run.
 */
std::vector<uint8_t> MapBitmap(int size);

/** n bytes from a fixed-seed generator: what compression cannot shrink. */
std::vector<uint8_t> RandomBytes(size_t n);

} // namespace orvane::bench
