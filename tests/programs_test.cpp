// The four programs as a shell, a menu entry or a packager starts them: --help and --version
// with no display and a fresh home, the editor's misused command lines, and the man pages.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kBin = QStringLiteral(ORVANE_BIN_DIR);
const QStringList kPrograms = {"orvane", "orvane-help", "orvane-pack", "orvane-tool"};

struct ProgramRun
{
    // No exit code is -1, so it marks a run that crashed, did not start or had to be killed.
    int status = -1;
    QString out;
    QString err;
};

/** The user's environment without a display or a settings file of its own, home as HOME. */
QProcessEnvironment bareEnvironment(const QString& home)
{
    // Starting from the whole environment keeps PATH and library paths. Without XDG_CONFIG_HOME,
    // settings would go under HOME/.config, where the tests look for them; without
    // QT_QPA_PLATFORM, no offscreen setting from the test run can let a window open unnoticed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "ORVANE_PROFILE", "ORVANE_WIDGET_REPORT"})
        env.remove(QLatin1String(name));
    env.insert("HOME", home);
    return env;
}

/** Runs a built program; a program that does not end within the time (a window opened) is
 * killed and gives -1. */
ProgramRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& outFile = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Standard output then goes to the file, and out stays empty.
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    p.start(kBin + "/" + program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        // Waits for the killed process to be gone before p is destroyed. waitForFinished is also
        // false for a program that could not be started, so that case ends here too.
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString firstLine(const QString& text)
{
    return text.section('\n', 0, 0);
}

/** The text of a program's installed man page, as groff reads it. */
QString manPage(const QString& program)
{
    // What comes back is the page's roff source, not formatted text, and it is empty if the page
    // could not be unpacked.
    QProcess gzip;
    gzip.start("gzip", {"-dc", QStringLiteral(ORVANE_MAN_DIR) + "/" + program + ".1.gz"});
    gzip.waitForFinished();
    return QString::fromUtf8(gzip.readAllStandardOutput());
}

} // namespace

TEST(Programs, AnswerHelpAndVersionWithoutADisplayAWindowOrADataFolder)
{
    const QString version = QStringLiteral(ORVANE_PROJECT_VERSION);
    struct Case
    {
        QString program;
        QString option;
        QString firstLine;
    };
    const QList<Case> cases = {
        {"orvane", "--help", "Usage: orvane [FILE]"},
        {"orvane", "-h", "Usage: orvane [FILE]"},
        {"orvane", "--version", "orvane (Velkor) " + version},
        {"orvane-help", "--help", "Usage: orvane-help FILE"},
        {"orvane-help", "--version", "orvane-help (Velkor) " + version},
        {"orvane-pack", "--help", "usage: orvane-pack c IN OUT   compress IN into OUT"},
        {"orvane-pack", "--version", "orvane-pack (Velkor) " + version},
        {"orvane-tool", "--help", "Velkor's command-line companion."},
        {"orvane-tool", "--version", "orvane-tool (Velkor) " + version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + " " + c.option).toStdString());
        // New for each run, so that anything found in it below was left by this one.
        QTemporaryDir home;
        const ProgramRun r = run(c.program, {c.option}, bareEnvironment(home.path()));
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(firstLine(r.out), c.firstLine);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        if (c.option == "--version") {
            // Everything after the first line's end, with the closing newline.
            EXPECT_EQ(
                r.out.section('\n', 1),
                "Copyright (c) 2026 The Velkor developers\nReleased under the MIT licence.\n");
        }
        // Nothing in the home: no data folder, no settings file.
        const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        // Hidden entries count, or a new .config folder would go unseen.
        EXPECT_EQ(QDir(home.path()).entryList(everything), QStringList{});
    }
}

TEST(Programs, TellAFailedWriteOfTheirHelpOrVersion)
{
    for (const QString& program : kPrograms) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE((program + " " + option).toStdString());
            QTemporaryDir home;
            // Every write to /dev/full fails for want of space. Output this short may sit in a
            // buffer until the program ends, so the program has to check the flush as well to exit
            // with 1.
            const ProgramRun r =
                run(program, {QLatin1String(option)}, bareEnvironment(home.path()), "/dev/full");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err,
                      program + ": cannot write to standard output: No space left on device\n");
        }
    }
}

TEST(Programs, TheEditorRefusesAMisusedCommandLineBeforeAnyWindow)
{
    struct Case
    {
        QStringList args;
        QString message;
    };
    // An option is refused even after a file name. "--" ends the options, so "-a.dng" counts as a
    // file there and makes two.
    const QList<Case> cases = {
        {{"--bogus"}, "orvane: unknown option \"--bogus\"; orvane --help lists the options\n"},
        {{"map.dng", "-x"}, "orvane: unknown option \"-x\"; orvane --help lists the options\n"},
        {{"a.dng", "b.dng"}, "orvane: one file at a time, not 2\n"},
        {{"--", "-a.dng", "b.dng"}, "orvane: one file at a time, not 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        QProcessEnvironment env = bareEnvironment(home.path());
        // Gives Qt a platform that needs no display, so that the refusal cannot be mistaken for a
        // failure to reach one.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const ProgramRun r = run("orvane", c.args, env);
        EXPECT_EQ(r.status, 1);
        // Only the end is compared, which leaves room for other lines before the message.
        EXPECT_TRUE(r.err.endsWith(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.filePath("Orvane")));
        EXPECT_FALSE(QFileInfo::exists(home.filePath(".config/orvane.ini")));
    }
}

TEST(ManPages, NameEveryOptionAndCommandOfTheirProgramsHelp)
{
    // Long options, and orvane-tool's command lines ("orvane-tool table dump").
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    // Takes one or two lower-case words after the program's name at the start of any line:
    // "orvane-tool table dump IN" gives "table dump". A line that goes on with a long option gives
    // nothing here; the pattern above picks that up.
    const QRegularExpression command(QStringLiteral("^orvane-tool ([a-z]+(?: [a-z]+)?)"),
                                     QRegularExpression::MultilineOption);
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        QTemporaryDir home;
        const ProgramRun help = run(program, {"--help"}, bareEnvironment(home.path()));
        ASSERT_EQ(help.status, 0);
        // Read as a user sees it: roff's minus "\-" is a "-", its font changes ("\fB") are no text.
        const QString page = manPage(program)
                                 .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                                 .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.contains(QStringLiteral("\"Velkor %1\"").arg(ORVANE_PROJECT_VERSION)));
        QSet<QString> words;
        for (const auto& m : option.globalMatch(help.out))
            words.insert(m.captured());
        for (const auto& m : command.globalMatch(help.out))
            words.insert(m.captured(1));
        // With no words the loop below would check nothing and pass.
        EXPECT_FALSE(words.isEmpty());
        for (const QString& word : words) {
            QStringList parts = word.split(' ');
            for (QString& part : parts)
                part = QRegularExpression::escape(part);
            // "table dump" becomes "table\s+dump", so the page may break the line between the two
            // words.
            const QString pattern = parts.join(QStringLiteral("\\s+"));
            // The character before must be no letter, digit, underscore or hyphen, so a match that
            // starts inside a longer word does not count.
            EXPECT_TRUE(page.contains(QRegularExpression("(^|[^\\w-])" + pattern)))
                << word.toStdString();
        }
    }
}

TEST(ManPages, FormatWithoutAWarning)
{
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        QProcess groff;
        // -ww turns on all warnings and -z drops the formatted page, leaving only the complaints.
        groff.start("groff", {"-man", "-ww", "-z", "-Tutf8"});
        groff.write(manPage(program).toUtf8());
        // Groff reads its standard input to the end; without this it would wait for more.
        groff.closeWriteChannel();
        ASSERT_TRUE(groff.waitForFinished());
        EXPECT_EQ(groff.exitCode(), 0);
        // A warning alone need not change the exit code, so it is the empty standard error that
        // shows there was none.
        EXPECT_EQ(QString::fromUtf8(groff.readAllStandardError()), QString());
    }
}
