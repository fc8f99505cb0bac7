#pragma once

// Plain C++: orvane-pack, which has no Qt, records its temporary files here too.

namespace orvane {

/**
 * Makes SIGINT and SIGTERM first remove what the run's StopCleanup guards hold, then act as they
 * did before (the program ends); a signal that is ignored stays ignored. Once, at start.
 */
void InstallStopCleanup();

/**
 * While it lives, the file at path (or the folder, once the files are gone) is removed should
 * SIGINT or SIGTERM stop the program; path is as the system takes it (QFile::encodeName).
 * A run holds a few at a time; beyond that, or for a path longer than the system takes, the
 * guard holds nothing.
 */
class StopCleanup
{
public:
    enum Kind
    {
        File,
        Folder
    };
    explicit StopCleanup(const char* path, Kind kind = File);
    ~StopCleanup();
    StopCleanup(const StopCleanup&) = delete;
    StopCleanup& operator=(const StopCleanup&) = delete;

private:
    int m_entry = -1;
};

/** How long a file of the program's own temporary pattern stays untouched before a later run
 * takes it for the leftover of a run that was killed. */
constexpr int kLeftoverSeconds = 60 * 60;

} // namespace orvane
