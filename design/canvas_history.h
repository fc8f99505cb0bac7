#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace orvane {

namespace codec {
struct CodecState;
}

/**
 * The smallest rectangle that holds every pixel in which a and b differ; empty when they are
 * alike. Both must be 32-bit images of one size (a null pair is alike). Rows are compared
 * whole first, then only the columns outside what was found so far, so an unchanged picture
 * costs one pass of memcmp.
 */
QRect DifferenceRect(const QImage& a, const QImage& b);

/**
 * The commits of one canvas, kept as what changed from each to the next: the pixels of the
 * changed rectangle, before XOR after, packed by the project's codec. XOR makes unchanged pixels
 * zero, so an outline costs little more than its own pixels, and one step turns a picture both
 * ways: back to the commit before, and forward again.
 *
 * The steps behind the present position are the undo steps, those ahead of it the redo steps.
 * At most kMaxSteps undo steps and kMaxBytes in all are kept (a canvas's limits); the oldest go
 * first. A commit whose change alone passes the bytes cannot be stepped over, so it starts a new
 * history.
 */
class CanvasHistory
{
public:
    static constexpr int kMaxSteps = 100;
    static constexpr int64_t kMaxBytes = int64_t(64) << 20;

    /** A history of at most maxSteps undo steps and maxBytes in all. */
    explicit CanvasHistory(int maxSteps = kMaxSteps, int64_t maxBytes = kMaxBytes);
    ~CanvasHistory();
    CanvasHistory(const CanvasHistory&) = delete;
    CanvasHistory& operator=(const CanvasHistory&) = delete;

    /** Forgets every step: the picture as it is starts a new history. */
    void clear();

    /**
     * Keeps the commit from before to after (one size; area is DifferenceRect of the two) as
     * the newest undo step, in place of every redo step.
     */
    void commit(const QImage& before, const QImage& after, const QRect& area);

    /**
     * Keeps a drawing that was thrown away from over the committed picture (area is where they
     * differ) as the one redo step, in place of the others: Redo brings the drawing back over
     * the same committed picture. Dropped with the redo steps, never stepped back over.
     */
    void keepThrownAway(const QImage& committed, const QImage& drawing, const QRect& area);

    /** Turns picture (the present commit) back by the newest undo step; the area it changed,
     * empty when there is none. */
    QRect stepBack(QImage& picture);
    /** Turns picture forward by the next redo step: the committed picture, or for a drawing
     * thrown away (redoesDrawing()) the drawn image. The area it changed, empty when none. */
    QRect stepForward(QImage& picture);
    /** True when the next redo step brings back a drawing rather than a commit. */
    bool redoesDrawing() const;
    /** Forgets the redo steps, as drawing after an undo does. */
    void dropRedo();

    int undoSteps() const { return int(m_present); }
    int redoSteps() const { return int(m_steps.size() - m_present); }
    /** What the steps take in memory. */
    int64_t bytes() const { return m_bytes; }

private:
    struct Step
    {
        QRect area;
        std::vector<uint8_t> packed;
        bool drawing = false;
    };

    /** The step from before to after within area; false when it passes the bytes or memory. */
    bool pack(const QImage& before, const QImage& after, Step& step);
    /** XORs the step into picture; false when its bytes do not fill its area exactly. */
    bool apply(const Step& step, QImage& picture);
    /** Adds step at the end, as an undo step or else a redo step, and keeps to the caps. */
    void push(Step step, bool undoable);
    void dropFront();
    void dropBack();
    static int64_t weight(const Step& step);

    const size_t m_maxSteps;
    const int64_t m_maxBytes;
    std::deque<Step> m_steps;
    size_t m_present = 0;
    int64_t m_bytes = 0;
    std::unique_ptr<codec::CodecState> m_codec;
};

} // namespace orvane
