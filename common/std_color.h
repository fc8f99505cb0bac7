#pragma once

#include <QRgb>

namespace orvane {

/** The 16 standard colours: 0 black, 1 dark blue ... 8 grey ... 12 red ... 15 white. */
inline constexpr QRgb StdColor[16] = {
    0xff000000u, 0xff000080u, 0xff008000u, 0xff008080u, 0xff800000u, 0xff800080u,
    0xff808000u, 0xffc0c0c0u, 0xff808080u, 0xff0000ffu, 0xff00ff00u, 0xff00ffffu,
    0xffff0000u, 0xffff00ffu, 0xffffff00u, 0xffffffffu,
};

} // namespace orvane
