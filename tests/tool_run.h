#pragma once

// The built orvane-tool, run as a user's shell runs it.

#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

struct ToolRun
{
    int status = -1;
    QString out; ///< standard output as UTF-8 text
    QString err;
    QByteArray bytes; ///< standard output as it came
};

/** Where and as whom a run of orvane-tool takes place. */
struct ToolPlace
{
    QString profile = "/nonexistent/orvane.ini"; ///< ORVANE_PROFILE
    QString folder;                              ///< the working folder, when not this one
    QString temporary;                           ///< TMPDIR, when not the system's
    bool unprivileged = false;                   ///< run as nobody when the tests run as root
    QByteArray input;                            ///< standard input
    QString output; ///< a file standard output goes to (such as /dev/full), when not read
};

/** Prepares p to run the built orvane-tool at place. */
inline void prepareTool(QProcess& p, const ToolPlace& place)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVANE_PROFILE", place.profile);
    if (!place.temporary.isEmpty()) {
        env.insert("TMPDIR", place.temporary);
        // Qt makes its runtime folder in TMPDIR unless it is given one of the user's own.
        const QString runtime = place.temporary + "-runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        if (place.unprivileged && geteuid() == 0) {
            EXPECT_EQ(
                chown(QFile::encodeName(runtime).constData(), kUnprivilegedId, kUnprivilegedId), 0);
        }
        env.insert("XDG_RUNTIME_DIR", runtime);
    }
    p.setProcessEnvironment(env);
    if (!place.folder.isEmpty())
        p.setWorkingDirectory(place.folder);
    if (place.unprivileged)
        p.setChildProcessModifier(BecomeUnprivileged);
    p.setProgram(QStringLiteral(ORVANE_TOOL));
}

/** Runs the built orvane-tool with words, as a user's shell does, at place. */
inline ToolRun toolAt(const QStringList& words, const ToolPlace& place)
{
    QProcess p;
    prepareTool(p, place);
    p.setArguments(words);
    if (!place.output.isEmpty())
        p.setStandardOutputFile(place.output);
    p.start();
    p.write(place.input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError()), out};
}

/** Runs the built orvane-tool with words, with profile as its profile (by default one that
 * does not exist, so the settings are the defaults). */
inline ToolRun tool(const QStringList& words, const QString& profile = "/nonexistent/orvane.ini")
{
    ToolPlace place;
    place.profile = profile;
    return toolAt(words, place);
}

/** A failure is exit status 1 and one line on standard error. */
inline void expectOneLineFailure(const ToolRun& run, const QString& part)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("orvane-tool: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}
