#pragma once

// Files that a run stopped by force (SIGKILL, a crash) left behind, removed by a later run that
// writes into the same folder: shared by the library and orvane-pack, plain POSIX.

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::codec {

/** How long such a file stays untouched before it is taken for a leftover. */
constexpr time_t kLeftoverSeconds = 60 * 60;

/**
 * Removes from folder the files whose names isLeftoverName takes: regular files of the
 * effective user's, untouched for kLeftoverSeconds and not locked (flock) by a run still at
 * work. Links and folders stay.
 */
inline void RemoveLeftovers(const char* folder, bool (*isLeftoverName)(const char* name))
{
    DIR* listing = opendir(folder);
    if (!listing)
        return;
    const int dirFd = dirfd(listing);
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        if (!isLeftoverName(entry->d_name))
            continue;
        struct stat info
        {
        };
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
            now - info.st_mtime < kLeftoverSeconds)
            continue;
        const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Where the file system has no locks, the age alone tells.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

} // namespace orvane::codec
