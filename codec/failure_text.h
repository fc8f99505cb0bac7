#pragma once

#include "codec/orvane_codec.h"

#include <cstdint>
#include <string>

namespace orvane::codec {

enum class Direction
{
    Compress,
    Expand,
};

/** What LASTREASON told of a call. */
struct CallReason
{
    int32_t status = kOrvaneOk;
    int32_t systemError = 0;
    std::string text; ///< the library's phrase for status
};

/** The reason of the last call, through the library's LASTREASON. */
CallReason AskReason(decltype(&LASTREASON) lastReason);

/**
 * A sentence for the user on why a call failed for these paths, from its reason; limit is the
 * bound of an expansion. Reads no file contents; only a source that is no regular file is
 * looked at, to say what it is.
 */
std::string DescribeFailure(Direction direction, const CallReason& reason,
                            const std::string& source, const std::string& destination,
                            uint64_t limit = UINT64_MAX);

} // namespace orvane::codec
