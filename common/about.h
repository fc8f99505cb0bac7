#pragma once

// --help and --version, answered the same way by every program of the project. Plain C++: the
// codec's front end has no Qt, and the editor answers before it needs a display.

#include <string>

namespace orvane {

enum class AboutRequest
{
    None,
    Help,
    Version
};

/**
 * Whether the command line asks for --help (or -h) or --version. Words after "--" are not
 * options; with firstOnly only the first word counts (a command's own words may come later).
 */
AboutRequest FindAboutRequest(int argc, const char* const* argv, bool firstOnly = false);

/** The project's version, as the build gives it. */
const char* ProgramVersion();

/** The lines of --version: "program (Velkor) VERSION", the copyright and the licence. */
std::string VersionText(const char* program);

/**
 * Writes text to standard output and gives the exit status: 0, or 1 with one line on standard
 * error when it cannot be written whole (a full disk, a closed pipe).
 */
int WriteAbout(const char* program, const std::string& text);

/** Answers request for program with help or VersionText(); -1 when request is None. */
int AnswerAbout(AboutRequest request, const char* program, const std::string& help);

} // namespace orvane
