#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedLayout;
class QWidget;

namespace orvane {

/**
 * Shows the value picker for variableName with prompt and waits on the dialog exchange, with
 * the main window disabled, until it answers: the value at OK, nothing at Cancel (the
 * exchange's Prompt is then empty).
 */
std::optional<QString> PickValue(const QString& variableName, const QString& prompt);

/**
 * The value picker "Form43", captioned "QUENTARO": a value typed in Text1, taken from the
 * variable's list panel (Picture1) or picked at random. It answers through the dialog exchange:
 * OK (1) with the value in the exchange's Prompt, Cancel (0) with an empty one; closing it in any
 * other way answers Cancel.
 */
class ValuePicker : public QDialog
{
    Q_OBJECT
public:
    ValuePicker(const QString& variableName, const QString& prompt, QWidget* parent = nullptr);

    QString variableName() const { return m_variable; }

    /** "OK": answers OK with the text of Text1 and closes. */
    void ok();
    /** "Cancel": answers 0 with an empty value and closes. */
    void cancel();
    /** "List": fills List2 with the variable's values and shows the list panel. */
    void showList();
    /** "Random": puts a random value of the variable into Text1; none with no values. */
    void pickRandom();
    /** The list panel's "OK" or a double click: Text1 takes the selected value. */
    void takeListValue();
    /** The list panel's "Cancel". */
    void hideList();

public slots:
    /** Esc answers Cancel. */
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(qint16 state, const QString& value);

    QString m_variable;
    QLabel* m_prompt;
    QLineEdit* m_text;
    QListWidget* m_list;
    QWidget* m_panel;
    QStackedLayout* m_pages;
    bool m_answered = false;
};

} // namespace orvane
