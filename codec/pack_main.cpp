// orvane-pack: compresses (c) or expands (x) one file through liborvane.so.

#include "codec/failure_text.h"
#include "codec/orvane_codec.h"
#include "codec/pack_streams.h"
#include "common/about.h"
#include "common/stop_cleanup.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using orvane::codec::Direction;
using orvane::pack::TemporaryFile;

const char* const kUsage = "usage: orvane-pack c IN OUT   compress IN into OUT\n"
                           "       orvane-pack x IN OUT   expand IN into OUT\n";

const char* const kAbout =
    "\nCompresses or expands one whole file as Velkor's dungeon files are, through\n"
    "liborvane.so; the exit status tells whether it succeeded.\n"
    "\n"
    "IN or OUT may be - for standard input or output. Standard input is read to its\n"
    "end into a temporary file in $TMPDIR (or /tmp) before the work begins, and x\n"
    "checks it as it checks a file. The result reaches standard output only once it\n"
    "is whole; standard output is written to, never replaced, so >> keeps what the\n"
    "file held.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 1;
}

/** Prints "orvane-pack: message"; the failing exit status. */
int failWith(const std::string& message)
{
    std::fprintf(stderr, "orvane-pack: %s\n", message.c_str());
    return 1;
}

/** A file of the call: the path the library takes and the name messages give it. */
struct End
{
    std::string path;
    std::string name;
};

/** Says why the last call failed, as the library tells it; the failing exit status. */
int fail(Direction direction, const End& in, const End& out, uint64_t limit)
{
    return failWith(orvane::codec::DescribeFailure(direction, orvane::codec::AskReason(&LASTREASON),
                                                   in.name, out.name, limit));
}

/**
 * Expands in into out when in is a whole compressed stream and nothing else: a file the
 * compressor did not write fails as soon as the stream format can tell.
 */
int expand(const End& in, const End& out)
{
    // A file that grows while it is read can give no more than a stream of its size.
    struct stat info
    {
    };
    const uint64_t limit =
        stat(in.path.c_str(), &info) == 0 ? OrvaneLargestExpansion(uint64_t(info.st_size)) : 0;
    if (UNDOITBOUNDED(kOrvaneGuard, in.path.c_str(), out.path.c_str(), limit, 1) == kOrvaneOk)
        return 0;
    return fail(Direction::Expand, in, out, limit);
}

int compress(const End& in, const End& out)
{
    if (DOIT(kOrvaneGuard, in.path.c_str(), out.path.c_str()) != 0)
        return 0;
    return fail(Direction::Compress, in, out, UINT64_MAX);
}

/** Runs the call, through temporary files where in or out is "-". */
int run(Direction direction, const char* inWord, const char* outWord)
{
    using orvane::pack::IsStandardStream;
    // Checked in order, so that no file made later takes the number of a closed one.
    const bool inputOpen = orvane::pack::HoldStandardDescriptor(STDIN_FILENO);
    const bool outputOpen = orvane::pack::HoldStandardDescriptor(STDOUT_FILENO);
    orvane::pack::HoldStandardDescriptor(STDERR_FILENO);
    End in{inWord, inWord};
    End out{outWord, outWord};
    std::string error;

    std::optional<TemporaryFile> result;
    if (IsStandardStream(outWord)) {
        if (!outputOpen)
            return failWith("Cannot write standard output: " + std::string(std::strerror(EBADF)) +
                            ".");
        // A reader that went away is a failed write, told as one, not a silent end.
        std::signal(SIGPIPE, SIG_IGN);
        result.emplace(&error);
        if (!result->made())
            return failWith(error);
        out = {result->path(), result->name()};
    }
    std::optional<TemporaryFile> spool;
    if (IsStandardStream(inWord)) {
        if (!inputOpen)
            return failWith("Cannot read standard input: " + std::string(std::strerror(EBADF)) +
                            ".");
        spool.emplace(&error);
        if (!spool->made() || !spool->takeStandardInput(&error))
            return failWith(error);
        in = {spool->path(), "standard input"};
    }

    const int status = direction == Direction::Expand ? expand(in, out) : compress(in, out);
    if (status == 0 && result && !result->sendToStandardOutput(&error))
        return failWith(error);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const int answered = orvane::AnswerAbout(orvane::FindAboutRequest(argc, argv, true),
                                             "orvane-pack", std::string(kUsage) + kAbout);
    if (answered >= 0)
        return answered;
    if (argc != 4 || std::strlen(argv[1]) != 1)
        return usage();
    Direction direction;
    if (argv[1][0] == 'c')
        direction = Direction::Compress;
    else if (argv[1][0] == 'x')
        direction = Direction::Expand;
    else
        return usage();
    orvane::InstallStopCleanup();
    return run(direction, argv[2], argv[3]);
}
