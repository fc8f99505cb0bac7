/*
 * Builds and takes down the area the tests run in. The registry is reset and the area registered
 * before design window 1 is created; going, the area is unregistered before it is deleted, and the
 * registry is cleared last.
 */
#include "design_area_fixture.h"

#include "common/design_registry.h"
#include "design/design_window.h"
#include "design/design_windows.h"

namespace {

QMdiArea* shownArea()
{
    orvane::designRegistry().reset();
    auto* area = new QMdiArea;
    area->resize(900, 700);
    area->show();
    orvane::SetDesignArea(area);
    return area;
}

} // namespace

// Members are made in the order the class declares them, so shownArea() has registered the area
// before the window is created.
OpenDesignArea::OpenDesignArea()
    : area(shownArea()), window(orvane::CreateDesignWindow(1, orvane::kFirstDesignCaption))
{
}

OpenDesignArea::~OpenDesignArea()
{
    orvane::SetDesignArea(nullptr);
    delete area; // takes the sub-windows and their design windows, asking nothing
    orvane::designRegistry().clear();
}

void DesignAreaTest::openArea()
{
    m_open.emplace();
    area = m_open->area;
    window = m_open->window;
}

void DesignAreaTest::TearDown()
{
    m_open.reset();
    area = nullptr;
    window = nullptr;
}
