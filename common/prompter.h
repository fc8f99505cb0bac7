#pragma once

#include <QString>

namespace orvane {

/** Message box types: the icon and, for questions, the Yes and No buttons. */
enum MessageType : int
{
    MsgCritical = 16,
    MsgQuestion = 36, // 32 + 4: question icon with Yes and No
    MsgWarning = 48,
    MsgRetryCancel = 53, // 48 + 5: exclamation icon with Retry and Cancel
    MsgInformation = 64,
};

/** Answers of a message box. */
enum MessageAnswer : int
{
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerRetry = 4,
    AnswerYes = 6,
    AnswerNo = 7
};

extern const QString kMessageTitle; // "QUENTARO"
extern const QString kProgramTitle; // "Velkor", the title of the program's own notices

/** Every message box and input box of the program goes through one of these. */
class Prompter
{
public:
    virtual ~Prompter() = default;
    /**
     * Shows text and returns the answer: AnswerOk, AnswerYes / AnswerNo for a question,
     * AnswerRetry / AnswerCancel for MsgRetryCancel.
     */
    virtual int message(const QString& text, int type, const QString& title) = 0;
    /** Asks for a line of text; cancel answers an empty text. */
    virtual QString input(const QString& prompt, const QString& title,
                          const QString& defaultText) = 0;
    /**
     * Tells text without waiting and without taking the keyboard, for a warning that comes up
     * while the user types: the next key still goes where the user types. By default the
     * text is told as message() tells it.
     */
    virtual void notice(const QString& text, int type, const QString& title)
    {
        message(text, type, title);
    }
};

/** The prompter in use: the one set by setPrompter, else the default one. */
Prompter& prompter();
/** The program's own prompter (not owned); nullptr: one that writes to stderr and declines. */
void setDefaultPrompter(Prompter* p);
/** Puts p (not owned) in front of the default one, as tests do; nullptr takes it away. */
void setPrompter(Prompter* p);

int ShowMessage(const QString& text, int type, const QString& title = kMessageTitle);
/** Tells text through Prompter::notice. */
void ShowNotice(const QString& text, int type, const QString& title = kMessageTitle);
/** Asks a Yes/No question; true only for Yes. */
bool AskYesNo(const QString& question, const QString& title = kMessageTitle);
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText = {});

} // namespace orvane
