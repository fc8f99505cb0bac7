/*
 * Sends each message, notice and question to one Prompter, looked up anew on every call. A
 * scripted prompter wins over the base one, and the base falls back to stderr, so the lookup finds
 * a target even before anything is installed. Installed pointers are not owned, so a prompter must
 * be taken out before it is destroyed.
 */
#include "common/prompter.h"

#include <QTextStream>

namespace orvane {

const QString kMessageTitle = QStringLiteral("QUENTARO");
const QString kProgramTitle = QStringLiteral("Velkor");

namespace {

/** Used before a real prompter is installed: says the text on stderr and declines. */
class StderrPrompter : public Prompter
{
public:
    int message(const QString& text, int type, const QString& title) override
    {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
        if (type == MsgQuestion)
            return AnswerNo;
        return type == MsgRetryCancel ? AnswerCancel : AnswerOk;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
};

struct Installed
{
    StderrPrompter fallback;
    // Points into this same object, so a copy would still refer to the original's fallback.
    Prompter* base = &fallback;
    Prompter* scripted = nullptr;
};

Installed& installed()
{
    static Installed state;
    return state;
}

} // namespace

Prompter& prompter()
{
    Installed& i = installed();
    return i.scripted ? *i.scripted : *i.base;
}

void setDefaultPrompter(Prompter* p)
{
    // Never left null, because prompter() dereferences base unchecked.
    installed().base = p ? p : &installed().fallback;
}

void setPrompter(Prompter* p)
{
    installed().scripted = p;
}

int ShowMessage(const QString& text, int type, const QString& title)
{
    return prompter().message(text, type, title);
}

void ShowNotice(const QString& text, int type, const QString& title)
{
    prompter().notice(text, type, title);
}

bool AskYesNo(const QString& question, const QString& title)
{
    return ShowMessage(question, MsgQuestion, title) == AnswerYes;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return prompter().input(prompt, title, defaultText);
}

} // namespace orvane
