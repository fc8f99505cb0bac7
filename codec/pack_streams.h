#pragma once

// Standard input and output for orvane-pack. The library works on paths and puts its result in
// place by renaming a new file over its destination, so a stream goes through a temporary file
// of the run's own: standard input is read whole into one, and a result is made in one and then
// copied to standard output.

#include "common/stop_cleanup.h"

#include <optional>
#include <string>

namespace orvane::pack {

/** True for "-", which names standard input or output in place of a file. */
bool IsStandardStream(const char* word);

/**
 * Whether descriptor fd (0, 1 or 2) is open. A closed one is given /dev/null, so that no file
 * the run opens takes its number and is written as standard output or error.
 */
bool HoldStandardDescriptor(int fd);

/**
 * A new file of the run's own in $TMPDIR (or /tmp when it is not set), mode 0600, locked while
 * it is open; removed when it goes, and should SIGINT or SIGTERM stop the run. The first one of
 * a run removes there what killed runs left: files of that name form, the user's own,
 * untouched for an hour and not locked.
 */
class TemporaryFile
{
public:
    /** Makes the file; when it cannot, made() is false and error says why. */
    explicit TemporaryFile(std::string* error);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool made() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    /** How messages name it: "the temporary file PATH". */
    std::string name() const { return "the temporary file " + m_path; }

    /** Copies standard input into the file up to its end; false with error. */
    bool takeStandardInput(std::string* error);

    /**
     * Copies the file now at path() (the library may have put a new one there) to standard
     * output and closes it, every write checked; false with error.
     */
    bool sendToStandardOutput(std::string* error);

private:
    std::string m_path;
    int m_fd = -1;
    std::optional<StopCleanup> m_onStop; // held until the file is gone
};

} // namespace orvane::pack
