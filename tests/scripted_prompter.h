#pragma once

#include "common/prompter.h"

#include <QList>
#include <QStringList>

/**
 * Answers message and input boxes from a script and records every box shown, so tests can
 * assert exact texts, titles and types. Installs itself for as long as it lives.
 */
class ScriptedPrompter : public orvane::Prompter
{
public:
    struct Box
    {
        QString text;
        QString title;
        int type = 0; // message type, or -1 for an input box
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    /** Queues the answer to the next question (AnswerYes / AnswerNo, AnswerRetry / AnswerCancel). */
    void answer(int reply) { m_answers.append(reply); }
    /** Queues the text the next input box answers. */
    void type(const QString& text) { m_inputs.append(text); }

    int message(const QString& text, int type, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;

    QList<Box> boxes;
    /** The texts of the boxes shown, in order. */
    QStringList texts() const;

private:
    QList<int> m_answers;
    QStringList m_inputs;
};
