/*
 * Takes the place of the program's prompter while it lives, records each box it is shown and
 * answers from two queues, first in, first out. A question without a queued answer fails the test
 * and gets the refusing reply; a queued answer left over fails it at destruction.
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

ScriptedPrompter::ScriptedPrompter()
{
    orvane::setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    orvane::setPrompter(nullptr);
    EXPECT_TRUE(m_answers.isEmpty()) << "questions scripted but never asked";
    EXPECT_TRUE(m_inputs.isEmpty()) << "inputs scripted but never asked";
}

int ScriptedPrompter::message(const QString& text, int type, const QString& title)
{
    boxes.append({text, title, type});
    const bool question = type == orvane::MsgQuestion;
    // Boxes that are neither a question nor a retry choice use up no queued answer.
    if (!question && type != orvane::MsgRetryCancel)
        return orvane::AnswerOk;
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return question ? orvane::AnswerNo : orvane::AnswerCancel;
    }
    return m_answers.takeFirst();
}

QString ScriptedPrompter::input(const QString& prompt, const QString& title, const QString&)
{
    boxes.append({prompt, title, -1});
    if (m_inputs.isEmpty()) {
        ADD_FAILURE() << "unscripted input box: " << prompt.toStdString();
        return {};
    }
    return m_inputs.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList list;
    for (const Box& b : boxes)
        list.append(b.text);
    return list;
}
