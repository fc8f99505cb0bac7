/*
 * Ties the features to the program: one function runs their registrations, the other takes the
 * program-wide state back to its start and registers again. The reset works in two stages, first
 * the values and hooks, then the registrations, and ends by calling RegisterFeatures. A new
 * feature needs its line in the first function, and any program-wide state it keeps needs one in
 * the second.
 */
#include "app/features.h"

#include "adventure/adventure_windows.h"
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/help_launcher.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/window_openers.h"
#include "design/canvas_view_zoom.h"
#include "design/design_commands.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"
#include "design/dungeon_drop.h"
#include "design/dungeon_file.h"
#include "design/printing.h"
#include "design/window_list.h"
#include "filedialog/directory_listing.h"
#include "links/links_feature.h"
#include "links/wave_sound.h"
#include "tables/table_links.h"
#include "tables/tables_feature.h"
#include "tools/copy_to_clipboard.h"
#include "tools/graphics_library.h"
#include "tools/graphics_provider.h"
#include "tools/image_operations.h"
#include "tools/item_catalogue.h"
#include "tools/tool_registry.h"
#include "tools/tool_selection.h"
#include "tools/tools_feature.h"
#include "vtt/tabletop_command.h"

namespace orvane {

void RegisterFeatures()
{
    // One line per feature, each calling the registration function in the feature's own files.
    RegisterPrintCommands();
    RegisterTables();
    RegisterToolsPalette();
    RegisterGraphicsLibrary();
    RegisterImageOperations();
    RegisterCopyToClipboard();
    RegisterDungeonFiles();
    RegisterDungeonDrops();
    RegisterWindowList();
    RegisterAdventureWindows();
    RegisterLinks();
    RegisterCanvasZoom();
    RegisterTabletopExport();
}

void ResetProgramState()
{
    // One line per program-wide value; each reset lives beside its value.
    ResetSettings();
    ResetDrawingState();
    designRegistry().clear();
    DialogExchange::instance().reset();
    // The main window's constructor sets itself as wait owner and its MDI area as design area.
    // Null here and in SetDesignArea drops those pointers, which may outlive the window.
    SetWaitOwner(nullptr);
    setPrompter(nullptr);
    setHelpStarter(nullptr);
    SetDesignArea(nullptr);
    ResetProgramPrinter();
    SetDungeonCodec({});
    SetDrivePlacesProvider({});
    StopWaveSound();
    SetSoundOutput({});
    ResetToolSelection();
    ResetGraphicsLibraryState();
    setGraphicsProvider(nullptr);

    // The registrations, emptied and made again as at start.
    ResetWindowOpeners();
    ResetDesignRegistrations();
    ResetTableLinkParts();
    ResetTools();
    SetLinkFileHandlers({}, {});
    // Has to come last: run any earlier, its registrations would be emptied again by the resets
    // above.
    RegisterFeatures();
}

} // namespace orvane
