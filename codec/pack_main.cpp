// orvane-pack: compresses (c) or expands (x) one file through liborvane.so.

#include "codec/failure_text.h"
#include "codec/orvane_codec.h"
#include "common/about.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

const char* const kUsage = "usage: orvane-pack c IN OUT   compress IN into OUT\n"
                           "       orvane-pack x IN OUT   expand IN into OUT\n";

const char* const kAbout =
    "\nCompresses or expands one whole file as Velkor's dungeon files are, through\n"
    "liborvane.so; the exit status tells whether it succeeded.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 1;
}

/** Says why the last call failed, as the library tells it; the failing exit status. */
int fail(orvane::codec::Direction direction, const char* in, const char* out, uint64_t limit)
{
    const std::string why = orvane::codec::DescribeFailure(
        direction, orvane::codec::AskReason(&LASTREASON), in, out, limit);
    std::fprintf(stderr, "orvane-pack: %s\n", why.c_str());
    return 1;
}

/**
 * Expands in into out when in is a whole compressed stream and nothing else: a file the
 * compressor did not write fails as soon as the stream format can tell.
 */
int expand(const char* in, const char* out)
{
    // A file that grows while it is read can give no more than a stream of its size.
    struct stat info
    {
    };
    const uint64_t limit =
        stat(in, &info) == 0 ? OrvaneLargestExpansion(uint64_t(info.st_size)) : 0;
    if (UNDOITBOUNDED(kOrvaneGuard, in, out, limit, 1) == kOrvaneOk)
        return 0;
    return fail(orvane::codec::Direction::Expand, in, out, limit);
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
    using orvane::codec::Direction;
    Direction direction;
    if (argv[1][0] == 'c')
        direction = Direction::Compress;
    else if (argv[1][0] == 'x')
        direction = Direction::Expand;
    else
        return usage();

    const char* in = argv[2];
    const char* out = argv[3];
    if (direction == Direction::Expand)
        return expand(in, out);
    if (DOIT(kOrvaneGuard, in, out) != 0)
        return 0;
    return fail(Direction::Compress, in, out, UINT64_MAX);
}
