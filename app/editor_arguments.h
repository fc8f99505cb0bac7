#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

/** The text of orvane --help. */
extern const char* const kEditorHelp;

/** What the editor's command line asks for, once Qt has taken out its own options. */
struct EditorArguments
{
    QString file;  ///< the dungeon or picture to open in design window 1, absolute; or empty
    QString error; ///< a misuse, told on standard error; the editor then does not start
};

/**
 * Reads args as QCoreApplication::arguments() gives them (the program first): at most one file,
 * made absolute against currentDir, and no option but those answered before Qt starts. Words
 * after "--" are files even when they begin with "-".
 */
EditorArguments ParseEditorArguments(const QStringList& args, const QString& currentDir);

} // namespace orvane
