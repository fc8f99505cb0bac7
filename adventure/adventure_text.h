#pragma once

#include "adventure/variable_files.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvane {

/** The file an adventure starts from. */
extern const QString kFirstAdventureFile; // "intro.txt"

/**
 * The lines of a text file (Latin-1), ended by LF, CR LF or CR; the end of the file after a
 * final line break starts no further line.
 */
QStringList SplitTextLines(QByteArrayView bytes);

/** Whether line is a choice: it does not begin with "*". */
bool IsChoiceLine(const QString& line);

/** The choices of an adventure text, in file order. */
QStringList ChoicesOf(const QStringList& lines);

/** The text of one choice of an adventure text. */
struct ChoiceText
{
    bool found = false; ///< false when the text has no such choice
    bool last = false;  ///< no choice follows it: the file ended while collecting
    QString text;       ///< the choice line and its "*" lines without "*", joined directly
};

/** The text of choice index, counting from 0; index -1 collects the "*" lines before the first
 * choice (which is always found). */
ChoiceText CollectChoiceText(const QStringList& lines, int index);

/** The part of text before its first ">", or all of it. */
QString StoryPartOf(const QString& text);

/** The next file that text names: after its first ">" up to the next "<" (or to the end);
 * nothing when the text holds no ">". */
std::optional<QString> NextFileOf(const QString& text);

/**
 * Asks for a value of the variable name with prompt; nothing when the user cancels. The player
 * passes the value picker.
 */
using ValueAsker =
    std::function<std::optional<QString>(const QString& name, const QString& prompt)>;

/** The prompt of the value picker for the placeholder "[" name "]" in text. */
QString ValuePrompt(const QString& name, const QString& text);

/**
 * Fills in variables: for each variable of the catalogue, in order, the first "[" name "]" of
 * text becomes the asked value followed by one space. A cancelled question empties the text,
 * which ends the filling.
 */
QString SubstituteVariables(const QString& text, const QList<VariableRecord>& catalogue,
                            const ValueAsker& ask);

/** The outcome of taking a choice. */
struct StoryStep
{
    bool taken = false;              ///< false: the choice was not in the text, nothing changes
    QString story;                   ///< the new story, cut at its first ">"
    std::optional<QString> nextFile; ///< the file to go on with, when the choice names one
};

/**
 * Takes choice index of an adventure text's lines onto story. substitute fills in variables;
 * the last choice of a file is filled in only up to its ">". When filling in gives an empty
 * text (a cancelled question), the choice's text joins the story as written.
 */
StoryStep TakeChoiceStep(const QStringList& lines, int index, const QString& story,
                         const std::function<QString(const QString&)>& substitute);

} // namespace orvane
