#include "tables/table_links.h"

namespace orvane {

TableLinkParts& tableLinkParts()
{
    static TableLinkParts parts;
    return parts;
}

} // namespace orvane
