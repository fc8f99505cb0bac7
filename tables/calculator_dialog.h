#pragma once

#include "tables/calculator.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;

namespace orvane {

/**
 * The formula calculator "Form12", captioned "CALC": buttons and keys build a dice formula and
 * show a sample value. Fixed border, no window menu; it ends through "DONE".
 */
class CalculatorDialog : public QDialog
{
    Q_OBJECT
public:
    /** answering: "DONE" answers the formula through the dialog exchange; else it only closes. */
    explicit CalculatorDialog(bool answering, QWidget* parent = nullptr);

    const Calculator& calculator() const { return m_calc; }

    void pressDigit(int k);
    void pressOperator(Calculator::Operator op);
    void pressOpen();
    void pressClose();
    void pressEquals();
    void pressClear();
    void pressClearEntry();
    void pressRecalculate();
    void pressCopy();
    void pressPaste();
    void pressDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /** The button a typed key stands for: true when the key was one. */
    bool typeKey(QKeyEvent* event);
    void showState();

    Calculator m_calc;
    bool m_answering;
    QLabel* m_formula;
    QLabel* m_result;
    QLabel* m_counter;
    QList<QObject*> m_keyButtons;  ///< buttons whose focus lets keys act
    QList<QObject*> m_deadButtons; ///< buttons whose focus swallows keys
};

/**
 * Shows a fresh calculator, waits and gives the formula of "DONE" (without a "+" prefix);
 * nothing when it was closed otherwise.
 */
std::optional<QString> AskFormula();

/** Shows the calculator on its own, as a dice calculator (the tools palette's button). */
void ShowCalculator();

} // namespace orvane
