#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace orvane {

/**
 * The adventure player "FileViewer", captioned "Adventure Maker": the choices of the current
 * adventure text in List1 and the story in Text1. Taking a choice adds its text to the story,
 * fills in its variables through the value picker and goes on to the file the text names.
 */
class AdventurePlayer : public QWidget
{
    Q_OBJECT
public:
    /** Opens the player on "intro.txt". */
    explicit AdventurePlayer(QWidget* parent = nullptr);

    /** Fills List1 with the choices of the current file; an unreadable file leaves it empty. */
    void LoadChoices();
    /** Takes the choice selected in List1 (a double click). */
    void TakeChoice();
    /** Fills in the variables of text, asking for each value with the value picker. */
    QString SubstituteVariables(const QString& text);

    /** "Random": takes a random choice; nothing with no choices. */
    void takeRandomChoice();
    /** "View": shows the selected choice's text as written. */
    void viewChoice();
    /** "Variable Control": hides the player, keeping its story, and shows the control center. */
    void showVariableControl();
    /** "Load": asks for a file and shows it in the story box. */
    void loadStoryBox();
    /** "Save": asks for a file and saves the story box to it. */
    void saveStoryBox();
    /** "Clear": empties the story box; the story itself stays. */
    void clearStoryBox();
    /** "Reset": starts the adventure again from "intro.txt". */
    void reset();
    /** "Quit": hides and closes the player. */
    void quit();

    /** Puts the file at path into the story box, line by line; "FILE NOT FOUND" when missing. */
    void loadStoryBoxFrom(const QString& path);
    /** Writes the story box and a line break to path, keeping the old file when that fails. */
    bool saveStoryBoxTo(const QString& path);

    QString currentFile() const { return m_currentFile; }
    QString story() const { return m_story; }
    QString storyBoxText() const;

private:
    /** The lines of the current file; false when it can't be read. */
    bool readCurrentFile(QStringList* lines, bool tell) const;
    QWidget* frame();

    QString m_currentFile;
    QString m_story;
    QListWidget* m_choices;
    QPlainTextEdit* m_storyBox;
};

} // namespace orvane
