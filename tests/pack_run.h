#pragma once

// Files and runs of the built orvane-pack for the codec's tests, without Qt.

#include "unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace pack_run {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline const Bytes kOld = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

inline Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline Bytes sample(size_t n, uint32_t seed, bool repetitive)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = repetitive ? uint8_t("corridor door stairs "[(i + rng() % 2) % 21]) : uint8_t(rng());
    return b;
}

/** Sets the modification time of path to seconds ago. */
inline void age(const fs::path& path, int seconds)
{
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

/** Older than a run takes a leftover to be. */
constexpr int kLongAgo = 2 * 60 * 60;

/** A file in a folder where a run removes leftovers: how long untouched, whether it goes. */
struct Leftover
{
    const char* name;
    int age;
    bool removed;
};

/**
 * Fills folder with files, each aged as it says, and with three of the leftovers' name form
 * that must stay though long untouched: a folder, a link (to the first file) and a file held
 * locked as by a run at work.
 */
class LeftoverLookalikes
{
public:
    LeftoverLookalikes(const fs::path& folder, std::vector<Leftover> files,
                       const std::string& folderName, const std::string& linkName,
                       const std::string& heldName)
        : m_folder(folder), m_files(std::move(files)), m_staying{folderName, linkName, heldName}
    {
        for (const Leftover& f : m_files) {
            writeFile(folder / f.name, {'x'});
            age(folder / f.name, f.age);
        }
        fs::create_directory(folder / folderName);
        fs::create_symlink(m_files.front().name, folder / linkName);
        writeFile(folder / heldName, {'x'});
        for (const std::string& name : m_staying)
            age(folder / name, kLongAgo);
        m_held = open((folder / heldName).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(m_held, 0);
        EXPECT_EQ(flock(m_held, LOCK_EX), 0);
    }
    ~LeftoverLookalikes() { release(); }
    LeftoverLookalikes(const LeftoverLookalikes&) = delete;
    LeftoverLookalikes& operator=(const LeftoverLookalikes&) = delete;

    /** Lets the held file go and checks that only the files to be removed are gone. */
    void expectLeft()
    {
        release();
        for (const Leftover& f : m_files)
            EXPECT_EQ(fs::exists(fs::symlink_status(m_folder / f.name)), !f.removed) << f.name;
        for (const std::string& name : m_staying)
            EXPECT_TRUE(fs::exists(fs::symlink_status(m_folder / name))) << name;
    }

private:
    void release()
    {
        if (m_held >= 0)
            close(m_held);
        m_held = -1;
    }

    fs::path m_folder;
    std::vector<Leftover> m_files;
    std::string m_staying[3];
    int m_held = -1;
};

struct PackRun
{
    int status;
    std::string errors;
};

/** Runs the shell command line command, its standard error into errors. */
inline PackRun shell(const std::string& command, const fs::path& errors)
{
    const std::string line = "{ " + command + "; } 2>'" + errors.string() + "'";
    const int raw = std::system(line.c_str());
    std::ifstream in(errors);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

/** Runs orvane-pack with the shell words arguments, its standard error into errors. */
inline PackRun pack(const std::string& arguments, const fs::path& errors)
{
    return shell(std::string("'") + ORVANE_PACK + "' " + arguments, errors);
}

/** Where a started run reads and writes: descriptors of the test's, -1 to keep its own. */
struct PackPlace
{
    int input = -1;
    int output = -1;
    std::string temporary; ///< TMPDIR, when not the test's
    bool unprivileged = false;
};

/**
 * Starts orvane-pack with words, its standard error into errors, at place. SIGINT and SIGTERM
 * act as by default in it, whatever the test's own do.
 */
inline pid_t startPack(const std::vector<std::string>& words, const fs::path& errors,
                       const PackPlace& place = {})
{
    std::vector<char*> argv{const_cast<char*>(ORVANE_PACK)};
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(126);
        if ((place.input >= 0 && dup2(place.input, 0) < 0) ||
            (place.output >= 0 && dup2(place.output, 1) < 0))
            _exit(126);
        if (!place.temporary.empty())
            setenv("TMPDIR", place.temporary.c_str(), 1);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (place.unprivileged)
            BecomeUnprivileged();
        execv(ORVANE_PACK, argv.data());
        _exit(127);
    }
    return pid;
}

/** The raw wait status of a started run. */
inline int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace pack_run
