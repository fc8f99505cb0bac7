/*
 * Records each change to the canvas as a packed XOR difference, so the same bytes turn a picture
 * back or forward. The steps sit in one deque and m_present divides it: undo steps before it, redo
 * steps from it on. New steps go through pack and push, while stepBack and stepForward run apply
 * on the neighbouring step. A step only makes sense on the exact picture it was made from, so a
 * failure that breaks the chain clears the whole history.
 */
#include "design/canvas_history.h"

#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/compressor.h"
#include "codec/expander.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orvane {

namespace {

const quint32* row(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

// A count of zero or less is alike, which DifferenceRect relies on once its left or right edge has
// reached the border.
bool rowsAlike(const QImage& a, const QImage& b, int y, int from, int count)
{
    return count <= 0 ||
           std::memcmp(row(a, y) + from, row(b, y) + from, size_t(count) * sizeof(quint32)) == 0;
}

/** Reads the pixels of area in both pictures, row by row, as before XOR after. */
class XorSource final : public codec::ByteSource
{
public:
    XorSource(const QImage& before, const QImage& after, const QRect& area)
        : m_before(before), m_after(after), m_area(area), m_rowBytes(size_t(area.width()) * 4),
          m_y(area.top())
    {
    }

    size_t read(uint8_t* dst, size_t n) override
    {
        size_t done = 0;
        while (done < n && m_y <= m_area.bottom()) {
            // A read may stop inside a row and m_offset keeps the place. With an area 10 pixels
            // wide (40 bytes a row), a read of 100 bytes takes 40, 40 and 20, and the next one
            // starts at byte 20.
            const size_t take = std::min(n - done, m_rowBytes - m_offset);
            const uint8_t* a = m_before.constScanLine(m_y) + size_t(m_area.left()) * 4 + m_offset;
            const uint8_t* b = m_after.constScanLine(m_y) + size_t(m_area.left()) * 4 + m_offset;
            for (size_t i = 0; i < take; ++i)
                dst[done + i] = a[i] ^ b[i];
            done += take;
            m_offset += take;
            if (m_offset == m_rowBytes) {
                m_offset = 0;
                ++m_y;
            }
        }
        return done;
    }

private:
    const QImage& m_before;
    const QImage& m_after;
    const QRect m_area;
    const size_t m_rowBytes;
    int m_y;
    size_t m_offset = 0;
};

/** XORs what it is given into the pixels of area, row by row; refuses bytes beyond the area. */
class XorSink final : public codec::ByteSink
{
public:
    XorSink(QImage& picture, const QRect& area)
        : m_picture(picture), m_area(area), m_rowBytes(size_t(area.width()) * 4), m_y(area.top())
    {
    }

    bool write(const uint8_t* src, size_t n) override
    {
        while (n > 0) {
            // Bytes before the surplus have already been XORed into the picture when this refuses.
            if (m_y > m_area.bottom())
                return false;
            const size_t take = std::min(n, m_rowBytes - m_offset);
            // scanLine() detaches the image, so another QImage sharing these pixels keeps its
            // content.
            uint8_t* p = m_picture.scanLine(m_y) + size_t(m_area.left()) * 4 + m_offset;
            for (size_t i = 0; i < take; ++i)
                p[i] ^= src[i];
            src += take;
            n -= take;
            m_offset += take;
            if (m_offset == m_rowBytes) {
                m_offset = 0;
                ++m_y;
            }
        }
        return true;
    }

    bool filled() const { return m_y > m_area.bottom() && m_offset == 0; }

private:
    QImage& m_picture;
    const QRect m_area;
    const size_t m_rowBytes;
    int m_y;
    size_t m_offset = 0;
};

} // namespace

QRect DifferenceRect(const QImage& a, const QImage& b)
{
    // Images that cannot be compared give the same empty result as equal ones.
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.depth() != 32 || b.depth() != 32)
        return {};
    const int w = a.width();
    const int h = a.height();
    int top = 0;
    while (top < h && rowsAlike(a, b, top, 0, w))
        ++top;
    if (top == h)
        return {};
    int bottom = h - 1;
    // Needs no lower bound: row top differs, so the loop stops there at the latest.
    while (rowsAlike(a, b, bottom, 0, w))
        --bottom;
    // Each row is searched only outside the columns already known to differ.
    int left = w;
    // These starting values make the first row be searched whole from both sides. If it differs at
    // columns 3 and 6 of 10, later rows are compared only in columns 0 to 2 and 7 to 9.
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const quint32* pa = row(a, y);
        const quint32* pb = row(b, y);
        if (!rowsAlike(a, b, y, 0, left)) {
            int x = 0;
            while (pa[x] == pb[x])
                ++x;
            left = x;
        }
        if (!rowsAlike(a, b, y, right + 1, w - 1 - right)) {
            int x = w - 1;
            while (pa[x] == pb[x])
                --x;
            right = x;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

CanvasHistory::CanvasHistory(int maxSteps, int64_t maxBytes)
    : m_maxSteps(size_t(std::max(0, maxSteps))), m_maxBytes(maxBytes),
      m_codec(std::make_unique<codec::CodecState>())
{
}

// Defined here because unique_ptr needs the complete CodecState, which the header only declares.
CanvasHistory::~CanvasHistory() = default;

void CanvasHistory::clear()
{
    m_steps.clear();
    m_present = 0;
    m_bytes = 0;
}

// Counts capacity, not size, so a step's buffer must stay as it is once pushed; otherwise m_bytes
// would lose a different amount than it gained.
int64_t CanvasHistory::weight(const Step& step)
{
    return int64_t(sizeof(Step)) + int64_t(step.packed.capacity());
}

bool CanvasHistory::pack(const QImage& before, const QImage& after, Step& step)
{
    try {
        XorSource source(before, after, step.area);
        codec::VectorSink out(step.packed);
        // A change that alone passes the cap stops being packed as soon as it does.
        codec::LimitedSink sink(out, uint64_t(std::max<int64_t>(0, m_maxBytes)));
        if (codec::Compress(*m_codec, source, sink) != codec::CodecResult::Ok)
            return false;
        // Spare room from the vector's growth would otherwise count against the cap.
        step.packed.shrink_to_fit();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Expands straight into picture, so a failure can leave the area partly changed.
bool CanvasHistory::apply(const Step& step, QImage& picture)
{
    codec::MemorySource source(step.packed.data(), step.packed.size());
    XorSink sink(picture, step.area);
    return codec::Expand(*m_codec, source, sink) == codec::CodecResult::Ok && sink.filled();
}

void CanvasHistory::push(Step step, bool undoable)
{
    m_bytes += weight(step);
    m_steps.push_back(std::move(step));
    if (undoable)
        ++m_present;
    // The oldest undo steps go first, redo steps only when no undo step is left. A commit too
    // big for the cap goes too, and the picture as it is starts a new history.
    while (m_present > m_maxSteps || (m_bytes > m_maxBytes && m_present > 0))
        dropFront();
    // Reached with steps left only when no undo step remains. A step can pack within the cap and
    // still pass it here, since weight adds the size of Step itself.
    while (m_bytes > m_maxBytes && !m_steps.empty())
        dropBack();
}

// Needs at least one undo step, as m_present is unsigned and would wrap below 0.
void CanvasHistory::dropFront()
{
    m_bytes -= weight(m_steps.front());
    m_steps.pop_front();
    --m_present;
}

void CanvasHistory::dropBack()
{
    m_bytes -= weight(m_steps.back());
    m_steps.pop_back();
    m_present = std::min(m_present, m_steps.size());
}

void CanvasHistory::dropRedo()
{
    while (m_steps.size() > m_present)
        dropBack();
}

void CanvasHistory::commit(const QImage& before, const QImage& after, const QRect& area)
{
    // Redo steps go even when the area is empty and no step is added.
    dropRedo();
    if (area.isEmpty())
        return;
    Step step{area, {}, false};
    if (!pack(before, after, step)) {
        // The older steps lead only up to the picture before this one.
        clear();
        return;
    }
    push(std::move(step), true);
}

void CanvasHistory::keepThrownAway(const QImage& committed, const QImage& drawing,
                                   const QRect& area)
{
    dropRedo();
    if (area.isEmpty())
        return;
    Step step{area, {}, true};
    // When packing fails the undo steps stay, unlike in commit: the committed picture has not
    // moved, so they still fit it.
    if (pack(committed, drawing, step))
        push(std::move(step), false);
}

QRect CanvasHistory::stepBack(QImage& picture)
{
    if (m_present == 0)
        return {};
    const Step& step = m_steps[m_present - 1];
    // Copied, because clear() destroys the step that the reference points to.
    const QRect area = step.area;
    if (!apply(step, picture)) {
        clear();
        // The area is reported after a failure too, since its pixels may have changed.
        return area;
    }
    --m_present;
    return area;
}

QRect CanvasHistory::stepForward(QImage& picture)
{
    if (m_present == m_steps.size())
        return {};
    // A drawing is the last step whenever there is one, because both ways of adding a step drop
    // the redo steps first. That is why dropBack below removes this very step.
    const Step& step = m_steps[m_present];
    const QRect area = step.area;
    const bool ok = apply(step, picture);
    if (!ok)
        clear();
    else if (step.drawing)
        dropBack(); // the drawing is back on the canvas; Undo throws it away again
    else
        ++m_present;
    return area;
}

// To be asked before stepForward, which removes a drawing's step as it applies it.
bool CanvasHistory::redoesDrawing() const
{
    return m_present < m_steps.size() && m_steps[m_present].drawing;
}

} // namespace orvane
