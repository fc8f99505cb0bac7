#pragma once

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

/**
 * Runs act on the window of class Window that the next waiting call opens (never one open
 * before this), once it shows; a window act leaves open is closed by a click on its button
 * named cancelButton and *leftOpen becomes true. Call it right before the call that waits.
 */
template <class Window>
void ActOnNextWindow(std::function<void(Window&)> act, const char* cancelButton, bool* leftOpen)
{
    *leftOpen = false;
    QTimer::singleShot(0, [before = QApplication::topLevelWidgets(), act = std::move(act),
                           cancelButton, leftOpen] {
        Window* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Window*>(w); d && d->isVisible() && !before.contains(w))
                opened = d;
        }
        if (!opened) {
            ADD_FAILURE() << "no " << Window::staticMetaObject.className() << " open";
            return;
        }
        QPointer<Window> guard = opened;
        act(*opened);
        QApplication::processEvents();
        if (guard && guard->isVisible()) {
            *leftOpen = true;
            QTest::mouseClick(guard->template findChild<QPushButton*>(QLatin1String(cancelButton)),
                              Qt::LeftButton);
        }
    });
}

/**
 * Answers the windows of one class that open from now on, one queued answer each, in the order
 * they open. A timer looks for them, since the code under test waits for its window in an event
 * loop of its own; a window already answered is never answered twice while it closes.
 */
template <class Window, class Answer> class WindowAnswers
{
public:
    using Give = void (*)(Window*, const Answer&);

    explicit WindowAnswers(Give give) : m_give(give) {}

    void queue(const Answer& answer)
    {
        if (!m_timer) {
            m_timer = new QTimer(qApp);
            m_timer->setInterval(10);
            QObject::connect(m_timer, &QTimer::timeout, [this] { poll(); });
        }
        m_answers.enqueue(answer);
        m_timer->start();
    }

    int pending() const { return int(m_answers.size()); }

    void clear()
    {
        m_answers.clear();
        if (m_timer)
            m_timer->stop();
    }

private:
    Window* openWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(w);
            if (window && window->isVisible() && window != m_lastAnswered)
                return window;
        }
        return nullptr;
    }

    void poll()
    {
        Window* window = openWindow();
        if (!window || m_answers.isEmpty())
            return;
        m_lastAnswered = window;
        const Answer answer = m_answers.dequeue();
        if (m_answers.isEmpty())
            m_timer->stop();
        m_give(window, answer);
    }

    Give m_give;
    QQueue<Answer> m_answers;
    QPointer<Window> m_lastAnswered;
    QTimer* m_timer = nullptr;
};
