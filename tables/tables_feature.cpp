#include "tables/tables_feature.h"

#include "common/window_openers.h"
#include "tables/calculator_dialog.h"
#include "tables/table_requests.h"

namespace orvane {

void RegisterTables()
{
    RegisterWindowOpener(QStringLiteral("Form12"), [] { ShowCalculator(); });
    RegisterWindowOpener(QStringLiteral("Form10"), [] { OpenTableMakerByName(); });
}

} // namespace orvane
