#pragma once

#include <QMdiArea>
#include <gtest/gtest.h>

#include <optional>

namespace orvane {
class DesignWindow;
}

/**
 * Design window 1 in an area that stands in for the main window's, as the main window's load
 * leaves them; the settings as they are when it is made give the window its page. Going, it
 * takes the area and its windows without asking anything.
 */
class OpenDesignArea
{
public:
    OpenDesignArea();
    ~OpenDesignArea();
    OpenDesignArea(const OpenDesignArea&) = delete;
    OpenDesignArea& operator=(const OpenDesignArea&) = delete;

    QMdiArea* const area;
    orvane::DesignWindow* const window;
};

/** A test with an OpenDesignArea: SetUp sets the settings it needs, then calls openArea(). */
class DesignAreaTest : public ::testing::Test
{
protected:
    void openArea();
    void TearDown() override;

    QMdiArea* area = nullptr;
    orvane::DesignWindow* window = nullptr;

private:
    std::optional<OpenDesignArea> m_open;
};
