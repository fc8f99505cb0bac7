#include "design/grid.h"

#include <cmath>
#include <vector>

// The grids are computed one axis at a time: every dot of the square grid lies on a lattice row
// and on a column hit by x + k (or the other way round), so the picture is the union of two
// products of per-axis pixel sets. That gives exactly the dots of the nested loops while a grid
// finer than a pixel costs no more than the canvas has pixels.

namespace orvane {

namespace {

using Marks = std::vector<char>; // one flag per pixel of an axis

constexpr QRgb kBlack = 0xff000000u;

// Below this magnitude a single has a resolution finer than a thousandth of a pixel.
constexpr float kFineRange = 4096.0f;

double nearestPixel(float v)
{
    return std::nearbyint(static_cast<double>(v));
}

// The single-precision "For v = from To to Step step" with step > 0, calling body(v) while it
// returns true; ends where v + step no longer changes v.
template <typename Body> void forStep(float from, float to, float step, Body&& body)
{
    for (float v = from; v <= to;) {
        if (!body(v))
            return;
        const float next = v + step;
        if (!(next > v))
            return;
        v = next;
    }
}

/** One axis of the lattice: off, off + ste, ... up to length, in single precision. */
class Axis
{
public:
    Axis(int length, float off, float ste) : m_length(length), m_off(off), m_ste(ste) {}

    /** The pixels of the lattice values themselves. */
    Marks lattice() const
    {
        Marks marks(m_length, 0);
        forEachValue([&](float x) { mark(marks, nearestPixel(x)); });
        return marks;
    }

    /** The pixels of x + d and x - d for every lattice value x. */
    Marks shifted(float d) const
    {
        Marks marks(m_length, 0);
        forEachValue([&](float x) {
            mark(marks, nearestPixel(x + d));
            mark(marks, nearestPixel(x - d));
        });
        return marks;
    }

    /** The pixels of x + k for every lattice value x and k from kFrom to kTo step kStep. */
    Marks offsets(float kFrom, float kTo, float kStep) const
    {
        Marks marks(m_length, 0);
        if (m_length <= 0 || !(m_off <= axisEnd()))
            return marks;

        // The last k that matters: x >= off, so once off + k is past the axis every later dot
        // of every lattice value is too.
        bool any = false;
        float kLast = kFrom;
        forStep(kFrom, kTo, kStep, [&](float k) {
            any = true;
            kLast = k;
            return !(m_off + k > axisEnd());
        });
        if (!any)
            return marks;

        // Steps under half a pixel between small values put consecutive dots less than a pixel
        // apart, so they hit every pixel from the first dot to the last.
        const bool dense = kStep < 0.5f && std::fabs(kFrom) < kFineRange && kLast < kFineRange;
        forEachValue([&](float x) {
            const double last = nearestPixel(x + kLast);
            if (last < 0)
                return; // every dot of this value lies before the axis
            if (dense && std::fabs(x) < kFineRange) {
                const int first = static_cast<int>(std::max(0.0, nearestPixel(x + kFrom)));
                const int stop = static_cast<int>(std::min(last, m_length - 1.0));
                for (int p = first; p <= stop; ++p)
                    marks[p] = 1;
                return;
            }
            forStep(kFrom, kTo, kStep, [&](float k) {
                const double p = nearestPixel(x + k);
                if (p >= m_length)
                    return false;
                mark(marks, p);
                return true;
            });
        });
        return marks;
    }

private:
    float axisEnd() const { return static_cast<float>(m_length); }

    template <typename Visit> void forEachValue(Visit&& visit) const
    {
        forStep(m_off, axisEnd(), m_ste, [&](float x) {
            visit(x);
            return true;
        });
    }

    void mark(Marks& marks, double p) const
    {
        if (p >= 0 && p < m_length)
            marks[static_cast<size_t>(p)] = 1;
    }

    int m_length;
    float m_off;
    float m_ste;
};

// Black at every (column, row) with both flags set.
void paintProduct(QImage& image, const Marks& columns, const Marks& rows)
{
    for (int y = 0; y < image.height(); ++y) {
        if (!rows[y])
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (columns[x])
                line[x] = kBlack;
        }
    }
}

bool drawable(const QImage& image, float ste, float grids)
{
    return ste > 0 && grids > 0 && !image.isNull();
}

} // namespace

bool PaintSquareGrid(QImage& image, float off, float ste, float grids)
{
    if (!drawable(image, ste, grids))
        return false;
    const Axis across(image.width(), off, ste);
    const Axis down(image.height(), off, ste);
    paintProduct(image, across.offsets(0, ste, grids), down.lattice());
    paintProduct(image, across.lattice(), down.offsets(0, ste, grids));
    return true;
}

bool PaintOctGrid(QImage& image, float off, float ste, float grids)
{
    if (!drawable(image, ste, grids))
        return false;
    const Axis across(image.width(), off, ste);
    const Axis down(image.height(), off, ste);
    const float d = grids / 2;
    paintProduct(image, across.shifted(d), down.shifted(d));
    const float edgeEnd = ste - grids;
    paintProduct(image, across.offsets(grids, edgeEnd, grids), down.lattice());
    paintProduct(image, across.lattice(), down.offsets(grids, edgeEnd, grids));
    return true;
}

} // namespace orvane
