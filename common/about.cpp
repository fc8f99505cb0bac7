/*
 * Finds a help or version request in the arguments and answers it; AnswerAbout() passes on
 * WriteAbout()'s exit status, 0 or 1, which leaves -1 to tell the caller to go on with its work.
 */
#include "common/about.h"

#include "orvane_version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane {

AboutRequest FindAboutRequest(int argc, const char* const* argv, bool firstOnly)
{
    // With firstOnly, argv[1] alone is looked at: in "c --help OUT" the second word stays a file
    // name.
    const int last = firstOnly ? std::min(argc, 2) : argc;
    for (int i = 1; i < last; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--") == 0)
            break;
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)
            return AboutRequest::Help;
        if (std::strcmp(word, "--version") == 0)
            return AboutRequest::Version;
    }
    return AboutRequest::None;
}

const char* ProgramVersion()
{
    return ORVANE_VERSION;
}

std::string VersionText(const char* program)
{
    return std::string(program) + " (Velkor) " ORVANE_VERSION "\n"
                                  "Copyright (c) " ORVANE_COPYRIGHT_YEAR " The Velkor developers\n"
                                  "Released under the MIT licence.\n";
}

int WriteAbout(const char* program, const std::string& text)
{
    // Cleared so that an older error is not given as the reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fwrite may only fill the buffer, so a full disk can show first at the flush, which runs even
    // after a short write.
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout))
        return 0;
    const int why = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
                 why ? std::strerror(why) : "write error");
    return 1;
}

int AnswerAbout(AboutRequest request, const char* program, const std::string& help)
{
    switch (request) {
    case AboutRequest::Help:
        return WriteAbout(program, help);
    case AboutRequest::Version:
        return WriteAbout(program, VersionText(program));
    case AboutRequest::None:
        break;
    }
    return -1;
}

} // namespace orvane
