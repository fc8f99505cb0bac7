// orvane-tool: dungeons, links, tables and dice from the command line, with the editor's own
// model code and no window.
#include "cli/tool.h"
#include "common/about.h"
#include "design/canvas.h"
#include "common/stop_cleanup.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

namespace {

using namespace orvane::cli;

struct Command
{
    const char* name;
    int (*run)(Arguments);
    const char* usage;
};

const Command kCommands[] = {
    {"roll", RollCommand,
     "orvane-tool roll FORMULA [-n N]\n"
     "  Rolls a dice formula such as 3D6+2 (left to right, one level of parentheses)\n"
     "  N times, one value a line.\n"},
    {"table", TableCommand,
     "orvane-tool table dump TABLE\n"
     "  Writes a table file as CSV: a #kind line, the column names, then the rows.\n"
     "orvane-tool table import CSV TABLE [--kind 1|2|11|12] [--width CHARS]\n"
     "  Makes a table file from a CSV whose first line holds the column names\n"
     "  (at most 30 columns, 499 rows and 50 characters a cell).\n"},
    {"links", LinksCommand,
     "orvane-tool links dump DUNGEON-OR-LNK\n"
     "  Prints the events of a dungeon's link file (or of a .LNK file), one JSON object a\n"
     "  line.\n"},
    {"dungeon", DungeonCommand,
     "orvane-tool dungeon export DUNGEON OUT.png [--events]\n"
     "  Expands a dungeon file (or reads a plain picture) and writes it as PNG; --events\n"
     "  outlines and numbers the event areas of its link file.\n"
     "orvane-tool dungeon export DUNGEON OUT.dd2vtt [--grid PIXELS]\n"
     "  Writes a Universal VTT file for virtual tabletops, its grid lined up with the map's\n"
     "  (PIXELS: the grid cell, by default the profile's grid spacing GRIDS).\n"
     "orvane-tool dungeon print DUNGEON OUT.pdf [--page a4|letter] [--grid]\n"
     "  Prints the map at its true size, 96 pixels to the inch, over as many pages as it\n"
     "  takes; --grid adds the square grid of the profile's settings.\n"
     "orvane-tool dungeon import PICTURE DUNGEON\n"
     "  Makes a dungeon file of any picture.\n"},
};

std::string usageText()
{
    std::string text = "Velkor's command-line companion.\n\n";
    for (const Command& c : kCommands)
        text += c.usage;
    return text + "orvane-tool COMMAND --help\n  Shows one command's use.\n"
                  "orvane-tool --version\n  Shows the version.\n";
}

/** Qt's own notes (such as a missing runtime folder) would muddle the one line of an error. */
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvane-tool: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // Images and PDFs need Qt Gui, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    orvane::InstallStopCleanup();
    QGuiApplication app(argc, argv);
    orvane::AllowCanvasSizedPictures();
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return std::fputs(usageText().c_str(), stderr), 1;
    const QString name = words.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return orvane::WriteAbout("orvane-tool", usageText());
    if (name == QLatin1String("--version"))
        return orvane::WriteAbout("orvane-tool", orvane::VersionText("orvane-tool"));
    for (const Command& c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        if (words.contains(QStringLiteral("--help")))
            return orvane::WriteAbout("orvane-tool", c.usage);
        return c.run(Arguments(words));
    }
    return Fail(QStringLiteral("no command \"%1\"; orvane-tool --help lists them").arg(name));
}
