/*
 * Opens design windows and finds those already open. The New command passes through three steps:
 * one checks for room, one picks the slot, and the last builds, registers and shows the window.
 * Lookups go through the design registry, so a window counts as open only while its slot says so.
 * SetDesignArea must run before a window is created if that window is to open inside the area.
 */
#include "design/design_windows.h"

#include "common/design_registry.h"
#include "common/prompter.h"
#include "design/design_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <new>

namespace orvane {

const QString kFirstDesignCaption = QStringLiteral("Dungeon Design");

namespace {
// The pointer turns null when the area is destroyed, and windows created after that open as
// top-level ones.
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}

/**
 * Where a new window goes: one title bar lower and further right than the design window opened
 * before it that is still open and not minimized; at the top left for the first, and again once
 * the step would leave no room for the title bar in the area's visible part.
 */
QPoint cascadePlace(QMdiArea* mdi, const QMdiSubWindow* sub)
{
    const QList<QMdiSubWindow*> subs = mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        const QMdiSubWindow* before = *it;
        // Other kinds of sub-window are passed over, and so is a design window whose slot no
        // longer leads back to it.
        const auto* window = qobject_cast<DesignWindow*>(before->widget());
        if (before == sub || !window || designWindow(window->slot()) != window ||
            before->isMinimized())
            continue;
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const QPoint next = before->pos() + QPoint(step, step);
        const QSize room = mdi->viewport()->size();
        // With a step of 30 and the last window at (60, 60), the next place is (90, 90); in a
        // viewport 110 high, 90 + 30 is too much and the window goes to (0, 0).
        if (next.x() + step > room.width() || next.y() + step > room.height())
            return {};
        return next;
    }
    return {};
}

} // namespace

void SetDesignArea(QMdiArea* mdi)
{
    area() = mdi;
}

QMdiArea* designArea()
{
    return area();
}

DesignWindow* CreateDesignWindow(int slot, const QString& caption)
{
    auto* window = new DesignWindow(slot);
    window->setWindowTitle(caption);
    designRegistry().DesignWindows[slot] = window;
    if (QMdiArea* mdi = area()) {
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->placeInFrame();
        // Must follow placeInFrame(), which sets the size but also moves the frame to the top
        // left.
        sub->move(cascadePlace(mdi, sub));
        sub->show();
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window;
}

DesignWindow* OpenDesignWindow()
{
    const int slot = designRegistry().FindFreeWindowSlot();
    try {
        return CreateDesignWindow(slot, QStringLiteral("Dungeon Design:%1").arg(slot));
    } catch (const std::bad_alloc&) {
        ShowMessage(QStringLiteral("Out of memory"), MsgInformation);
        return nullptr;
    }
}

DesignWindow* NewDesignWindow()
{
    // Tested before a slot is sought, because OpenDesignWindow() itself sets no limit.
    if (designRegistry().isFull()) {
        ShowMessage(QStringLiteral("Can Not Open Another Design Window"), MsgInformation);
        return nullptr;
    }
    return OpenDesignWindow();
}

DesignWindow* designWindow(int slot)
{
    DesignRegistry& r = designRegistry();
    if (!r.isOpen(slot))
        return nullptr;
    return qobject_cast<DesignWindow*>(r.DesignWindows[slot].data());
}

QList<DesignWindow*> openDesignWindows()
{
    QList<DesignWindow*> windows;
    for (int slot : designRegistry().openSlots()) {
        if (DesignWindow* w = designWindow(slot))
            windows.append(w);
    }
    return windows;
}

} // namespace orvane
