#pragma once

#include "cli/arguments.h"
#include "common/outside_file.h"

#include <QByteArray>
#include <QString>

namespace orvane::cli {

/** True for "-", which names standard input or output wherever a file is read or written. */
bool IsStandardStream(const QString& path);
/** How messages name an input: "standard input" for "-", else the path. */
QString InputName(const QString& path);

/** Prints "orvane-tool: message" on standard error and gives the failing exit status. */
int Fail(const QString& message);

/** Writes bytes to standard output; false when they cannot all be written (a full disk). */
bool WriteStandardOutput(const QByteArray& bytes);
/** Writes text to standard output as UTF-8, as WriteStandardOutput. */
bool Print(const QString& text);
/** Flushes and closes standard output: false when what was written did not all reach it. */
bool FinishStandardOutput();
/** Fails with the one line that says why standard output could not be written. */
int FailStandardOutput();

/**
 * The whole of the regular file at path, or of standard input for "-", when it holds at most
 * maxBytes (ReadBoundedFile). With firstBytesOnly a longer one gives its first maxBytes.
 */
FileRead ReadInput(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason,
                   bool firstBytesOnly = false);

/**
 * Writes bytes to path, in place of the old file only once the new one is whole, or to
 * standard output for "-"; false with error ("path: reason").
 */
bool WriteOutput(const QString& path, const QByteArray& bytes, QString* error);

int RollCommand(Arguments args);
int TableCommand(Arguments args);
int DungeonCommand(Arguments args);
int LinksCommand(Arguments args);

} // namespace orvane::cli
