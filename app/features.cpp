#include "app/features.h"

#include "design/dungeon_commands.h"
#include "adventure/adventure_windows.h"
#include "design/printing.h"
#include "links/links_feature.h"
#include "tables/tables_feature.h"
#include "tools/tools_feature.h"
#include "tools/graphics_library.h"
#include "tools/image_operations.h"

namespace orvane {

void RegisterFeatures()
{
    // One line per feature, each calling the registration function in the feature's own files.
    RegisterPrintCommands();
    RegisterTables();
    RegisterToolsPalette();
    RegisterGraphicsLibrary();
    RegisterImageOperations();
    RegisterDungeonFiles();
    RegisterAdventureWindows();
    RegisterLinks();
}

} // namespace orvane
