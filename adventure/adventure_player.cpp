/*
 * Runs a branching story: the list shows the choices of the current file, and taking one extends
 * the story and may move on to another file. The parsing and the story step are done by free
 * functions on lines of text, while this class keeps the current file name and the story and shows
 * the results. The file is read again for each action, so the list must be reloaded whenever the
 * current file changes. The story box is a separate view: loading into it or clearing it leaves
 * the story that the next choice continues.
 */
#include "adventure/adventure_player.h"

#include "adventure/adventure_folder.h"
#include "adventure/adventure_text.h"
#include "adventure/value_picker.h"
#include "adventure/variable_files.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/random.h"
#include "common/text_lines.h"
#include "common/wait_cursor.h"
#include "common/window_openers.h"
#include "filedialog/file_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {


QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

AdventurePlayer::AdventurePlayer(QWidget* parent)
    : QWidget(parent), m_currentFile(kFirstAdventureFile), m_choices(new QListWidget(this)),
      m_storyBox(new QPlainTextEdit(this))
{
    setObjectName(kAdventurePlayerName);
    setWindowTitle(QStringLiteral("Adventure Maker"));

    m_choices->setObjectName(QStringLiteral("List1"));
    m_storyBox->setObjectName(QStringLiteral("Text1"));
    m_storyBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_storyBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(m_choices, &QListWidget::itemDoubleClicked, this, [this] { TakeChoice(); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Choices:"), this));
    texts->addWidget(m_choices, 1);
    texts->addWidget(new QLabel(QStringLiteral("Text"), this));
    texts->addWidget(m_storyBox, 2);

    struct Button
    {
        const char* name;
        const char* caption;
        // A member function pointer lets one loop create and connect all the buttons, in the order
        // they stand in the column.
        void (AdventurePlayer::*handler)();
    };
    const Button buttons[] = {
        {"Command3D3", "Random", &AdventurePlayer::takeRandomChoice},
        {"Command3D2", "View", &AdventurePlayer::viewChoice},
        {"Command3D5", "Variable Control", &AdventurePlayer::showVariableControl},
        {"Command3D6", "Load", &AdventurePlayer::loadStoryBox},
        {"Command3D1", "Save", &AdventurePlayer::saveStoryBox},
        {"Command3D7", "Clear", &AdventurePlayer::clearStoryBox},
        {"Command3D8", "Reset", &AdventurePlayer::reset},
        {"Command3D4", "Quit", &AdventurePlayer::quit},
    };
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        QPushButton* push = button(b.name, QLatin1String(b.caption), this);
        connect(push, &QPushButton::clicked, this, b.handler);
        column->addWidget(push);
    }
    column->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(column);

    // Needs the file name set in the initializer list and the list widget created there.
    LoadChoices();
}

QWidget* AdventurePlayer::frame()
{
    // Inside an MDI area the parent is the subwindow around the player. Hiding or closing just the
    // player would leave an empty frame behind, so both act on the parent when there is one.
    return parentWidget() ? parentWidget() : this;
}

QString AdventurePlayer::storyBoxText() const
{
    return m_storyBox->toPlainText();
}

// Leaves lines untouched on failure. With tell set, a file that is too large is reported; other
// failures stay silent. Loading the choices tells, while taking or viewing one does not repeat the
// message.
bool AdventurePlayer::readCurrentFile(QStringList* lines, bool tell) const
{
    QByteArray bytes;
    const QString path = AdventureFile(m_currentFile);
    const FileRead read = ReadSmallFile(path, &bytes);
    if (read == FileRead::TooLarge && tell) {
        ShowMessage(QStringLiteral("%1 is too large for an adventure text").arg(path), MsgWarning);
    }
    if (read != FileRead::Ok)
        return false;
    *lines = SplitTextLines(bytes);
    return true;
}

void AdventurePlayer::LoadChoices()
{
    m_choices->clear();
    QStringList lines;
    if (readCurrentFile(&lines, true))
        m_choices->addItems(ChoicesOf(lines));
}

void AdventurePlayer::TakeChoice()
{
    const QListWidgetItem* item = m_choices->currentItem();
    // A list can have a current item that is not selected, so both are checked.
    if (!item || !item->isSelected())
        return;
    // The row serves as the choice index because the list was filled by ChoicesOf in file order,
    // and CollectChoiceText counts choice lines in the same way.
    const int index = m_choices->row(item);
    QStringList lines;
    if (!readCurrentFile(&lines, false))
        return;
    // Filling in variables can open the value picker and process events, during which this object
    // may be deleted. No member may be touched after the step until self has been checked.
    QPointer<AdventurePlayer> self(this);
    const StoryStep step = TakeChoiceStep(
        lines, index, m_story, [this](const QString& text) { return SubstituteVariables(text); });
    // The player may have gone while the value picker was open.
    if (!self || !step.taken)
        return;
    m_story = step.story;
    // The added line break is for display and is not part of m_story, so the next choice's text
    // joins the story directly.
    m_storyBox->setPlainText(m_story + QLatin1Char('\n'));
    m_storyBox->moveCursor(QTextCursor::End);
    // A choice without ">" names no file, so the same choices stay on offer.
    if (step.nextFile) {
        m_currentFile = *step.nextFile;
        LoadChoices();
    }
}

QString AdventurePlayer::SubstituteVariables(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function. The catalogue is read for each call, so variables added in the meantime
    // are known.
    return orvane::SubstituteVariables(
        text, ReadVariableCatalogue(),
        [](const QString& name, const QString& prompt) -> std::optional<QString> {
            return PickValue(name, prompt);
        });
}

void AdventurePlayer::takeRandomChoice()
{
    const int count = m_choices->count();
    if (count == 0)
        return;
    ReseedRandom();
    // Scales the fraction to a row: with 7 choices, 0.5 gives 3.5 and so row 3. The qMin keeps the
    // row valid should the fraction reach 1.
    const int index = qMin(static_cast<int>(RandomFraction() * count), count - 1);
    // Making the row current also selects it, which TakeChoice requires.
    m_choices->setCurrentRow(index);
    TakeChoice();
}

void AdventurePlayer::viewChoice()
{
    const QListWidgetItem* item = m_choices->currentItem();
    // With nothing selected, -1 asks for the "*" lines before the first choice, so the
    // introduction of the file is shown instead.
    const int index = item && item->isSelected() ? m_choices->row(item) : -1;
    QStringList lines;
    if (!readCurrentFile(&lines, false))
        return;
    const ChoiceText choice = CollectChoiceText(lines, index);
    if (choice.found)
        ShowMessage(choice.text, MsgInformation, kProgramTitle);
}

void AdventurePlayer::showVariableControl()
{
    // Hidden and not closed, so the window is kept with its story and can be shown again.
    frame()->hide();
    ShowNamedWindow(kVariableControlCenterName);
}

void AdventurePlayer::loadStoryBox()
{
    // Both ask in open mode: a story needs no new folder and no module.
    if (const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open))
        loadStoryBoxFrom(chosen->path);
}

void AdventurePlayer::saveStoryBox()
{
    if (const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open))
        saveStoryBoxTo(chosen->path);
}

void AdventurePlayer::loadStoryBoxFrom(const QString& path)
{
    WaitCursor wait;
    QByteArray bytes;
    switch (ReadSmallFile(path, &bytes)) {
    case FileRead::Ok:
        break;
    case FileRead::TooLarge:
        ShowMessage(QStringLiteral("%1 is too large to show").arg(path), MsgWarning);
        return;
    case FileRead::Missing:
    case FileRead::Unreadable:
        // Both cases replace the box with the notice, whereas a file that is too large leaves the
        // box as it was.
        m_storyBox->setPlainText(kFileNotFound);
        return;
    }
    // Joining the split lines turns each kind of line ending into a single line feed and ends the
    // last line too: "a", CR, LF, "b" becomes "a", LF, "b", LF.
    QString text;
    for (const QString& line : SplitTextLines(bytes))
        text += line + QLatin1Char('\n');
    m_storyBox->setPlainText(text);
}

bool AdventurePlayer::saveStoryBoxTo(const QString& path)
{
    WaitCursor wait;
    QString error;
    // Latin-1 matches the way SplitTextLines decodes a file when it is loaded again.
    const QByteArray bytes = (storyBoxText() + QLatin1Char('\n')).toLatin1();
    if (!ReplaceFile(path, bytes, &error)) {
        ShowMessage(QStringLiteral("The story could not be saved: ") + error, MsgInformation);
        return false;
    }
    return true;
}

void AdventurePlayer::clearStoryBox()
{
    m_storyBox->clear();
}

void AdventurePlayer::reset()
{
    // Clearing the box alone would not be enough, because the next choice would bring the old
    // story back from m_story.
    m_story.clear();
    m_currentFile = kFirstAdventureFile;
    LoadChoices();
    m_storyBox->clear();
}

void AdventurePlayer::quit()
{
    QWidget* f = frame();
    f->hide();
    f->close();
}

} // namespace orvane
