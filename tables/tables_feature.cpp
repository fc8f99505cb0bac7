#include "tables/tables_feature.h"

#include "common/window_openers.h"
#include "tables/calculator_dialog.h"

namespace orvane {

void RegisterTables()
{
    RegisterWindowOpener(QStringLiteral("Form12"), [] { ShowCalculator(); });
}

} // namespace orvane
