#pragma once

#include <QString>

/**
 * Answers the file dialogs that open from now on, in the order they open, as a user would:
 * the dialog goes to the chosen folder, the name is typed into the name box, "Make Module" is
 * clicked when asked for, and OK or Cancel is clicked. Each call queues one answer; a test
 * fails when an answer cannot be given (folder missing, "Make Module" disabled).
 */

/** Chooses path: its folder becomes the dialog's directory, its file name is typed, then OK. */
void AnswerNextFileDialog(const QString& path);
/** As AnswerNextFileDialog, ticking "Make Module" before OK. */
void AnswerNextFileDialogAsModule(const QString& path);
/** Clicks Cancel on the next file dialog. */
void CancelNextFileDialog();

/** The answers queued but not yet given. */
int PendingFileDialogAnswers();
/** Drops the answers not given (fixtures call it on tear-down). */
void ClearFileDialogAnswers();
