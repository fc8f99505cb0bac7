#pragma once

#include <QString>

namespace orvane {

/** Starts the help viewer program; tests put a recording one in its place. */
class HelpStarter
{
public:
    virtual ~HelpStarter() = default;
    /** Starts viewer on helpFile without waiting for it; false when it cannot be started. */
    virtual bool start(const QString& viewer, const QString& helpFile) = 0;
};

/** Puts starter (not owned) in place of the one that starts a process; nullptr takes it away. */
void setHelpStarter(HelpStarter* starter);

/**
 * Starts the help viewer on the data folder's "orvane.hlp" without waiting for it; a help file
 * or viewer that cannot be read or started is reported in a message.
 */
void StartHelp();

} // namespace orvane
