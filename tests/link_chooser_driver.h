#pragma once

#include <QString>

/**
 * Answers the link file choosers (sound, bitmap, dungeon, GIF) that open from now on, in the
 * order they open, as a user would: the chooser goes to the file's folder, the file is clicked
 * in the list and the top button is pressed, or "Cancel" is. A test fails when the file is not
 * in the chooser's list.
 */
void AnswerNextChooser(const QString& path);
void CancelNextChooser();
/** The answers queued but not yet given. */
int PendingChooserAnswers();
/** Drops the answers not given (fixtures call it on tear-down). */
void ClearChooserAnswers();
