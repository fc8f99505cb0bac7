#pragma once

#include "common/window_openers.h"

#include <QString>

#include <functional>

/** Puts a test's own opener in place of a window's for as long as it lives, then the real one
 * back, so that later tests in the same process still open the real window. */
class OpenerOverride
{
public:
    OpenerOverride(QString name, std::function<void()> open)
        : m_name(std::move(name)), m_saved(orvane::WindowOpener(m_name))
    {
        orvane::RegisterWindowOpener(m_name, std::move(open));
    }
    ~OpenerOverride()
    {
        if (m_saved)
            orvane::RegisterWindowOpener(m_name, m_saved);
        else
            orvane::UnregisterWindowOpener(m_name);
    }
    OpenerOverride(const OpenerOverride&) = delete;
    OpenerOverride& operator=(const OpenerOverride&) = delete;

private:
    QString m_name;
    std::function<void()> m_saved;
};
