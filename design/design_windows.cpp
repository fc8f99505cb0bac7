#include "design/design_windows.h"

#include "common/design_registry.h"
#include "common/prompter.h"
#include "design/design_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <new>

namespace orvane {

const QString kFirstDesignCaption = QStringLiteral("Dungeon Design");

namespace {
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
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

void NewDesignWindow()
{
    if (designRegistry().isFull()) {
        ShowMessage(QStringLiteral("Can Not Open Another Design Window"), MsgInformation);
        return;
    }
    OpenDesignWindow();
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
