#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvane {

/**
 * The two-choice question "Form13", captioned "Select": the question in "Label1", the first
 * choice on "Command3D1" (answers 1), the second on "Command3D2" (answers 2). No window menu;
 * it closes only through its buttons.
 */
class SelectDialog : public QDialog
{
    Q_OBJECT
public:
    SelectDialog(const QString& question, const QString& first, const QString& second,
                 QWidget* parent = nullptr);

public slots:
    /** Esc and the frame do not close it: an answer is needed. */
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(qint16 choice);

    bool m_answered = false;
};

/** Asks question with the two choices and waits: 1 for first, 2 for second. */
int AskChoice(const QString& question, const QString& first, const QString& second);

} // namespace orvane
