// orvane-pack: compresses (c) or expands (x) one file through liborvane.so.

#include "codec/failure_text.h"
#include "codec/orvane_codec.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: orvane-pack c IN OUT   compress IN into OUT\n"
               "       orvane-pack x IN OUT   expand IN into OUT\n",
               stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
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
    const uint16_t result = direction == Direction::Compress ? DOIT(kOrvaneGuard, in, out)
                                                             : UNDOIT(kOrvaneGuard, in, out);
    if (result != 0)
        return 0;
    const std::string why = orvane::codec::DescribeFailure(direction, in, out);
    std::fprintf(stderr, "orvane-pack: %s\n", why.c_str());
    return 1;
}
