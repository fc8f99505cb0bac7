/*
 * Keeps one shared set of callbacks, created empty on first use.
 */
#include "tables/table_links.h"

namespace orvane {

TableLinkParts& tableLinkParts()
{
    static TableLinkParts parts;
    return parts;
}

void ResetTableLinkParts()
{
    tableLinkParts() = TableLinkParts{};
}

} // namespace orvane
