/*
 * Ties two window names to the functions that open them, so other code can show either by name.
 */
#include "tables/tables_feature.h"

#include "common/object_names.h"
#include "common/window_openers.h"
#include "tables/calculator_dialog.h"
#include "tables/table_requests.h"

namespace orvane {

void RegisterTables()
{
    RegisterWindowOpener(kCalculatorName, [] { ShowCalculator(); });
    RegisterWindowOpener(kTableMakerName, [] { OpenTableMakerByName(); });
}

} // namespace orvane
