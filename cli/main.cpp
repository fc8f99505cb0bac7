// orvane-tool: dungeons, links, tables and dice from the command line, with the editor's own
// model code and no window.
#include "cli/tool.h"
#include "common/about.h"
#include "design/canvas.h"
#include "common/stop_cleanup.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace orvane::cli;

// One row of the command table: the word that main compares with the first argument, the function
// that gets the words after it and returns the exit status, and the help text. The usage must end
// with a line break, because usageText joins the rows with nothing between them.
struct Command
{
    const char* name;
    int (*run)(Arguments);
    const char* usage;
};

// The order here is the order of the full help. A new row is found by main without further change,
// but main gives only "dungeon" a QGuiApplication, so another command that paints must be added to
// that test as well.
const Command kCommands[] = {
    {"roll", RollCommand,
     "orvane-tool roll FORMULA [-n N]\n"
     "  Rolls a dice formula such as 3D6+2 (left to right, one level of parentheses)\n"
     "  N times, one value a line. A formula that begins with - comes after --.\n"},
    {"table", TableCommand,
     "orvane-tool table dump TABLE\n"
     "  Writes a table file as CSV: the lines #kind,K (1, 2, 11 or 12), #links,full or\n"
     "  #links,relative (link cells as the file holds them), #widths and #heights (in\n"
     "  twips, each column's, and rows 1 on up to the last that is not 240), then the\n"
     "  column names and the rows. Import makes the same file of it again.\n"
     "orvane-tool table import CSV TABLE [--kind 1|2|11|12] [--width CHARS]\n"
     "  Makes a table file from such a CSV, or from one whose first line holds the column\n"
     "  names (at most 30 columns, 499 rows and 50 characters a cell); --kind, and --width\n"
     "  for every column, take the place of #kind and #widths.\n"},
    {"links", LinksCommand,
     "orvane-tool links dump DUNGEON-OR-LNK\n"
     "  Prints the events of a dungeon's link file (or of a .LNK file), one JSON object a\n"
     "  line.\n"},
    {"dungeon", DungeonCommand,
     "orvane-tool dungeon export DUNGEON OUT.png [--events] [--walls]\n"
     "  Expands a dungeon file (or reads a plain picture) and writes it as PNG; --events\n"
     "  outlines and numbers the event areas of its link file; --walls draws the walls\n"
     "  (red), doors (blue), openings (green) and lights (orange) a tabletop export finds.\n"
     "orvane-tool dungeon export DUNGEON OUT.dd2vtt [--grid PIXELS] [--no-walls]\n"
     "    [--no-doors] [--no-secret-doors] [--no-lights]\n"
     "  Writes a Universal VTT file for virtual tabletops: the map, its walls (its dark\n"
     "  strokes), doors (the library's door tiles stamped on it) and lights (its torches,\n"
     "  braziers and campfires); the --no- options leave them out. PIXELS, the grid cell,\n"
     "  is a whole number, by default the profile's grid step ste; a white margin above\n"
     "  and to the left makes the map start on a line of its grid, as the grid offset OFF\n"
     "  places them. With OUT -, --format png or --format dd2vtt chooses (PNG unless told).\n"
     "orvane-tool dungeon print DUNGEON OUT.pdf [--page a4|letter] [--grid]\n"
     "  Prints the map at its true size, 96 pixels to the inch, over as many pages as it\n"
     "  takes; --grid adds the square grid of the profile's settings.\n"
     "orvane-tool dungeon import PICTURE DUNGEON\n"
     "  Makes a dungeon file of any picture.\n"},
};

// Ends both the full help and the help of a single command, so a rule that holds for all commands
// needs to be written only here.
const char* const kCommonUse =
    "A - in place of a file names standard input or output. Options may stand anywhere\n"
    "after the action, as --width 20 or --width=20 (-n 3 or -n3); -- ends them.\n";

std::string usageText()
{
    std::string text = "Velkor's command-line companion.\n\n";
    for (const Command& c : kCommands)
        text += c.usage;
    return text +
           "orvane-tool COMMAND --help\n  Shows one command's use.\n"
           "orvane-tool --version\n  Shows the version.\n\n" +
           kCommonUse;
}

/** Qt's own notes (such as a missing runtime folder) would muddle the one line of an error. */
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped. The rest go to standard error, so they cannot
    // mix with a PNG or CSV on standard output.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvane-tool: %s\n", message.toLocal8Bit().constData());
}

/** Whether the words before "--" ask for a command's help. */
bool asksForHelp(const QStringList& words)
{
    for (const QString& word : words) {
        // Words after "--" are plain arguments, even when they look like options: "roll -h" shows
        // the help, while "roll -- -h" hands -h to the command as its formula.
        if (word == QLatin1String("--"))
            return false;
        if (word == QLatin1String("--help") || word == QLatin1String("-h"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is made, since Qt may already write notes while it starts.
    qInstallMessageHandler(quietQt);
    // Must come before any command runs: the dungeon commands note their temporary folder for
    // removal on a stop signal.
    orvane::InstallStopCleanup();
    // Only pictures and PDFs need Qt Gui, and never a display; the other commands start faster
    // without it.
    const bool pictures = argc > 1 && std::strcmp(argv[1], "dungeon") == 0;
    // The pointer is of the base class so that it can hold either kind of application, and it
    // lives until main returns because the commands rely on it. The choice above reads argv
    // itself, as QCoreApplication::arguments() needs an application first.
    std::unique_ptr<QCoreApplication> app;
    if (pictures) {
        // The platform is picked while QGuiApplication is constructed, so the variable has to be
        // set before that. A value the user has set is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        orvane::AllowCanvasSizedPictures();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList words = QCoreApplication::arguments().mid(1);
    // Without a command the usage is an error message: it goes to standard error with status 1,
    // whereas --help asks for it and goes through WriteAbout.
    if (words.isEmpty())
        return std::fputs(usageText().c_str(), stderr), 1;
    const QString name = words.takeFirst();
    // These two are looked for only as the first word; after a command's name, asksForHelp takes
    // over.
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return orvane::WriteAbout("orvane-tool", usageText());
    if (name == QLatin1String("--version"))
        return orvane::WriteAbout("orvane-tool", orvane::VersionText("orvane-tool"));
    for (const Command& c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        // Checked before the command runs, so help is shown even when required words are absent or
        // wrong, and no file is read or written.
        if (asksForHelp(words))
            return orvane::WriteAbout("orvane-tool", std::string(c.usage) + "\n" + kCommonUse);
        // The status is held back until the buffer is flushed. A failed flush turns a 0 into a
        // failure, but a command that has already failed keeps its own status.
        const int status = c.run(Arguments(words));
        // What is still in the buffer reaches standard output only now.
        if (!FinishStandardOutput())
            return status == 0 ? FailStandardOutput() : status;
        return status;
    }
    return Fail(QStringLiteral("no command \"%1\"; orvane-tool --help lists them").arg(name));
}
