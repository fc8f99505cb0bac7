#pragma once

#include "common/settings.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design_area_fixture.h"
#include "links/link_events.h"
#include "links/link_menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

/** Design window 1 with its events and the Link menu, its data folder in dir. */
class LinkWindowTest : public DesignAreaTest
{
protected:
    void SetUp() override
    {
        orvane::Settings& s = orvane::settings();
        s.WID = 6;
        s.HEI = 6;
        // A data folder of its own: a save writes its temporary bitmap there.
        s.Path = dir.filePath("data") + "/";
        ASSERT_TRUE(QDir().mkpath(s.Path));
        openArea();
        events = orvane::LinkEvents::of(*window);
        view = window->canvasView();
        ASSERT_NE(events, nullptr);
        QApplication::processEvents();
    }

    QMenu* linkMenu() const { return window->menu(orvane::kLinkMenu); }
    bool linkMenuEnabled() const { return linkMenu()->menuAction()->isEnabled(); }
    QAction* item(const QString& name) const { return linkMenu()->findChild<QAction*>(name); }
    QStringList checkedItems() const
    {
        QStringList names;
        for (const orvane::LinkKindItem& k : orvane::LinkKindItems())
            if (item(QLatin1String(k.name))->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    /** An event made by the event-area tool's press at p and release at q. */
    int makeEvent(QPoint p, QPoint q)
    {
        EXPECT_TRUE(events->beginArea(p));
        events->finishArea(p, q);
        return events->table().CurrentEvent;
    }
    QImage shown() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    orvane::LinkEvents* events = nullptr;
    orvane::CanvasView* view = nullptr;
    QTemporaryDir dir;
};
