#include "design/window_list.h"

#include "common/object_names.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace orvane {

const QString kWindowListSeparator = QStringLiteral("WINDOWLISTSEP");

namespace {

const QString kItemPrefix = QStringLiteral("WINDOWLIST");

/** The design window whose menus the main window shows: its area's current one. */
DesignWindow* activeDesignWindow()
{
    QMdiArea* area = designArea();
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    return sub ? qobject_cast<DesignWindow*>(sub->widget()) : nullptr;
}

void fillList(DesignWindow& window, const QList<DesignWindow*>& open, const DesignWindow* active)
{
    QMenu* menu = window.menu(kWindowMenu);
    if (!menu)
        return;
    // The items below the separator are the list; they are written over in place, since the one
    // chosen is still being triggered while the activation it brings refreshes the lists.
    QList<QAction*> items = menu->actions();
    const qsizetype separator = items.indexOf(menu->findChild<QAction*>(kWindowListSeparator));
    if (separator < 0)
        return;
    items = items.mid(separator + 1);
    for (qsizetype i = 0; i < open.size(); ++i) {
        QAction* item = i < items.size() ? items[i] : nullptr;
        if (!item) {
            item = new QAction(menu);
            item->setCheckable(true);
            // Chosen again, the active window's item loses its check: put it back.
            QObject::connect(item, &QAction::triggered, menu, [item] {
                ActivateDesignWindow(item->data().toInt());
                RefreshWindowLists();
            });
            menu->addAction(item);
        }
        const DesignWindow* w = open[i];
        QString caption = w->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        item->setObjectName(WindowListItemName(w->slot()));
        item->setData(w->slot());
        item->setChecked(w == active);
    }
    // Only a window that closed leaves an item over, never the one being triggered.
    for (qsizetype i = open.size(); i < items.size(); ++i)
        delete items[i];
}

/** Writes the lists again whenever a window shows itself: it opened, or left its icon. */
class ShowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            RefreshWindowLists();
        return QObject::eventFilter(watched, event);
    }
};

void attach(DesignWindow& window)
{
    if (QMenu* menu = window.menu(kWindowMenu))
        menu->addSeparator()->setObjectName(kWindowListSeparator);
    window.installEventFilter(new ShowWatch(&window));
    QObject::connect(&window, &QWidget::windowTitleChanged, &window, [] { RefreshWindowLists(); });
    // The area tells once it knows the new active window; the window's own signal comes before.
    if (QMdiArea* area = designArea()) {
        QObject::connect(area, &QMdiArea::subWindowActivated, &window, [&window] {
            fillList(window, openDesignWindows(), activeDesignWindow());
        });
    }
    QObject::connect(&window, &DesignWindow::unloaded, &window, [] { RefreshWindowLists(); });
}

} // namespace

QString WindowListItemName(int slot)
{
    return kItemPrefix + QString::number(slot);
}

void RefreshWindowLists()
{
    const QList<DesignWindow*> open = openDesignWindows();
    const DesignWindow* active = activeDesignWindow();
    for (DesignWindow* w : open)
        fillList(*w, open, active);
}

void ActivateDesignWindow(int slot)
{
    DesignWindow* window = designWindow(slot);
    if (!window)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->frame());
    if (!sub || !designArea())
        return;
    if (sub->isMinimized())
        sub->showNormal();
    designArea()->setActiveSubWindow(sub);
}

void RegisterWindowList()
{
    RegisterDesignWindowExtension(QStringLiteral("window list"), attach);
}

} // namespace orvane
