#pragma once

#include <cstdint>
#include <string>

namespace orvane::codec {

enum class Direction
{
    Compress,
    Expand,
};

/**
 * A sentence for the user on why DOIT or UNDOIT returned 0 for these paths, found by looking at
 * the files afterwards (the library tells only success or failure). Reads no file contents.
 */
std::string DescribeFailure(Direction direction, const std::string& source,
                            const std::string& destination);

/** A sentence for the user on why UNDOITBOUNDED returned status (not kOrvaneExpanded) for
 * these paths and this limit. */
std::string DescribeExpandFailure(int32_t status, const std::string& source,
                                  const std::string& destination, uint64_t limit);

} // namespace orvane::codec
