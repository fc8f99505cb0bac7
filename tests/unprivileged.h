#pragma once

// Permission tests that root would pass by its privilege: the process, or a child it starts,
// acts as an ordinary user, so that a read-only file is read-only to it. Outside root nothing
// changes: the user is ordinary already.

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

/** The user and group "nobody", whom no test file belongs to. */
constexpr uid_t kUnprivilegedId = 65534;

/**
 * For its scope the process's effective user and group are kUnprivilegedId when it runs as
 * root; the real ones stay, so the scope's end gives root back.
 */
class Unprivileged
{
public:
    Unprivileged()
    {
        if (geteuid() != 0)
            return;
        m_wasRoot = true;
        m_dropped = setegid(kUnprivilegedId) == 0 && seteuid(kUnprivilegedId) == 0;
    }
    ~Unprivileged()
    {
        if (m_wasRoot) {
            [[maybe_unused]] const int user = seteuid(0);
            [[maybe_unused]] const int group = setegid(0);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    /** Whether the process acts as an ordinary user now. */
    bool active() const { return geteuid() != 0 && (!m_wasRoot || m_dropped); }

    /** Whether the effective user may write path, as open() decides (access() asks for the
     * real user, which stays root). */
    static bool mayWrite(const char* path)
    {
        return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
    }

private:
    bool m_wasRoot = false;
    bool m_dropped = false;
};

/** In a child about to run a program: become kUnprivilegedId for good when root (the program
 * then runs with real and effective user alike, as Qt requires). Calls only what a child of a
 * fork may call. */
inline void BecomeUnprivileged()
{
    if (geteuid() != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0)
        _exit(125);
}
