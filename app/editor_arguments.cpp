/*
 * Holds the help text and turns the command line into one file path or an error message. Words are
 * sorted into options and files first; the count and the path are settled after the loop.
 */
#include "app/editor_arguments.h"

#include <QDir>

namespace orvane {

const char* const kEditorHelp =
    "Usage: orvane [FILE]\n"
    "Velkor, the dungeon map editor: maps with dotted grids and drawing tools, events that\n"
    "play sounds, show pictures, roll dice, open random tables or jump to other maps, a\n"
    "random-table maker, variables and a branching-text adventure player.\n"
    "\n"
    "With FILE, the first design window opens that dungeon file (or any picture) with the\n"
    "events of its link file, as File > Load Dungeon does.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end of the options: a FILE after it may begin with \"-\"\n"
    "\n"
    "Files:\n"
    "  ~/.config/orvane.ini  the settings ($XDG_CONFIG_HOME/orvane.ini, or the file that\n"
    "                        $ORVANE_PROFILE names)\n"
    "  ~/Orvane/             the data folder, unless the setting Path names another; made\n"
    "                        with the program's default data at the first start\n";

EditorArguments ParseEditorArguments(const QStringList& args, const QString& currentDir)
{
    EditorArguments result;
    QStringList files;
    bool options = true;
    for (const QString& word : args.mid(1)) {
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (options && word == QLatin1String("--")) {
            options = false;
            continue;
        }
        // The first unknown option ends the parsing, so its error wins over a surplus of files. A
        // lone "-" counts as an option too.
        if (options && word.startsWith(QLatin1Char('-'))) {
            result.error =
                QStringLiteral("unknown option \"%1\"; orvane --help lists the options").arg(word);
            return result;
        }
        files.append(word);
    }
    if (files.size() > 1) {
        result.error = QStringLiteral("one file at a time, not %1").arg(files.size());
        return result;
    }
    // With currentDir "/home/a", "../b.png" becomes "/home/b.png"; an absolute path ignores
    // currentDir. Whether the file exists is not checked.
    if (!files.isEmpty())
        result.file = QDir::cleanPath(QDir(currentDir).absoluteFilePath(files.first()));
    return result;
}

} // namespace orvane
