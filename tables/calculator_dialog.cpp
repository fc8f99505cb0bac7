/*
 * Puts a Calculator on screen, worked by mouse or keyboard. The table kButtons drives both: the
 * constructor makes one button from each row, and typeKey looks typed keys up in the same rows, so
 * either way ends in the same press function. The press methods that change m_calc finish with
 * showState, which copies its three texts to the labels. AskFormula opens a dialog that answers
 * through DialogExchange and waits for it; ShowCalculator keeps a single one on which DONE only
 * closes.
 */
#include "tables/calculator_dialog.h"

#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/object_names.h"
#include "common/random.h"
#include "common/top_level_window.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace orvane {

namespace {

QLabel* display(const char* name, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A plain QLabel paints no background of its own; without this the white set below would not
    // show.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    return label;
}

/**
 * One button: its place (kBottomRow is the row below the key grid), whether keys typed while it
 * has the focus act (or do nothing), the keys that press it anywhere in the dialog, and what it
 * does.
 */
struct CalculatorButton
{
    const char* name;
    const char* caption;
    int row;
    int column;
    bool keysAct;
    int keys[3];
    void (*press)(CalculatorDialog&);
};

constexpr int kBottomRow = 4;

// The template argument makes each digit its own plain function, which the table can hold as a
// pointer.
template <int k> void digit(CalculatorDialog& d)
{
    d.pressDigit(k);
}
template <Calculator::Operator op> void operation(CalculatorDialog& d)
{
    d.pressOperator(op);
}
template <void (CalculatorDialog::*press)()> void command(CalculatorDialog& d)
{
    (d.*press)();
}

using D = CalculatorDialog;

// In the order they take the focus.
// clang-format off
const CalculatorButton kButtons[] = {
    {"Command3D2(7)", "7", 0, 0, true, {Qt::Key_7}, digit<7>},
    {"Command3D2(8)", "8", 0, 1, true, {Qt::Key_8}, digit<8>},
    {"Command3D2(9)", "9", 0, 2, true, {Qt::Key_9}, digit<9>},
    {"Command3D2(4)", "4", 1, 0, true, {Qt::Key_4}, digit<4>},
    {"Command3D2(5)", "5", 1, 1, true, {Qt::Key_5}, digit<5>},
    {"Command3D2(6)", "6", 1, 2, true, {Qt::Key_6}, digit<6>},
    {"Command3D2(1)", "1", 2, 0, true, {Qt::Key_1}, digit<1>},
    {"Command3D2(2)", "2", 2, 1, true, {Qt::Key_2}, digit<2>},
    {"Command3D2(3)", "3", 2, 2, true, {Qt::Key_3}, digit<3>},
    {"Command3D2(0)", "0", 3, 0, true, {Qt::Key_0}, digit<0>},
    {"Command3D1(0)", "\u00F7", 0, 3, true, {Qt::Key_Slash}, operation<Calculator::Divide>},
    {"Command3D1(1)", "X", 1, 3, true, {Qt::Key_X, Qt::Key_Asterisk},
     operation<Calculator::Multiply>},
    {"Command3D1(2)", "-", 2, 3, true, {Qt::Key_Minus}, operation<Calculator::Subtract>},
    {"Command3D1(3)", "+", 3, 3, true, {Qt::Key_Plus}, operation<Calculator::Add>},
    {"Command3D3", "D", 3, 1, true, {Qt::Key_D}, operation<Calculator::Dice>},
    {"Command3D6", "=", 3, 2, true, {Qt::Key_Equal, Qt::Key_Return, Qt::Key_Enter},
     command<&D::pressEquals>},
    {"Command3D5", "C", 0, 4, true, {Qt::Key_C}, command<&D::pressClear>},
    {"Command3D7", "CE", 1, 4, true, {}, command<&D::pressClearEntry>},
    {"Command3D4", "(", 2, 4, true, {}, command<&D::pressOpen>},
    {"Command3D8", ")", 3, 4, false, {}, command<&D::pressClose>},
    {"Command3D9", "RECAL", kBottomRow, 0, false, {}, command<&D::pressRecalculate>},
    {"Command3D10", "COPY", kBottomRow, 1, false, {}, command<&D::pressCopy>},
    {"Command3D11", "PASTE", kBottomRow, 2, false, {}, command<&D::pressPaste>},
    {"Command3D12", "DONE", kBottomRow, 3, false, {}, command<&D::pressDone>},
};
// clang-format on

} // namespace

CalculatorDialog::CalculatorDialog(bool answering, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_answering(answering)
{
    setObjectName(kCalculatorName);
    setWindowTitle(QStringLiteral("CALC"));
    // Closing deletes the dialog, so AskFormula and ShowCalculator hold it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    m_formula = display("Label2", 10, this);
    m_formula->setMinimumHeight(24);
    m_result = display("Label1", 14, this);
    m_result->setMinimumHeight(32);
    // Not made by display(): it gets no frame and no white ground.
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("Label3"));
    QPalette red = m_counter->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_counter->setPalette(red);
    m_counter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    auto* bottom = new QGridLayout;
    bottom->setSpacing(3);
    for (const CalculatorButton& c : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        // Otherwise Return could click a button by itself; here it is a key of the "=" row.
        b->setAutoDefault(false);
        b->setMinimumSize(40, 30);
        // The dialog sees the keys before the button does, so eventFilter can decide what they do.
        b->installEventFilter(this);
        // press is copied into the lambda. A mouse click works the same for buttons of both lists
        // below.
        connect(b, &QPushButton::clicked, this, [this, press = c.press] { press(*this); });
        (c.keysAct ? m_keyButtons : m_deadButtons).append(b);
        // The bottom row has a layout of its own, so a wide caption such as RECAL does not widen
        // the key columns.
        if (c.row == kBottomRow)
            bottom->addWidget(b, 0, c.column);
        else
            grid->addWidget(b, c.row, c.column);
    }

    auto* displays = new QGridLayout;
    displays->addWidget(m_formula, 0, 0, 1, 2);
    displays->addWidget(m_counter, 1, 0);
    displays->addWidget(m_result, 1, 1);
    displays->setColumnStretch(1, 1);
    displays->setColumnMinimumWidth(0, 24);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(displays);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    // A long pasted formula must not widen the fixed dialog.
    m_formula->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ReseedRandom();
    showState();
}

// Copies all three, since one press can change several: recalculate sets the result and the
// counter, clear empties the formula.
void CalculatorDialog::showState()
{
    m_formula->setText(m_calc.formula());
    m_result->setText(m_calc.result());
    m_counter->setText(m_calc.counter());
}

void CalculatorDialog::pressDigit(int k)
{
    m_calc.digit(k);
    showState();
}

void CalculatorDialog::pressOperator(Calculator::Operator op)
{
    m_calc.operation(op);
    showState();
}

void CalculatorDialog::pressOpen()
{
    m_calc.openParenthesis();
    showState();
}

void CalculatorDialog::pressClose()
{
    m_calc.closeParenthesis();
    showState();
}

void CalculatorDialog::pressEquals()
{
    m_calc.equals();
    showState();
}

void CalculatorDialog::pressClear()
{
    m_calc.clear();
    showState();
}

void CalculatorDialog::pressClearEntry()
{
    m_calc.clearEntry();
    showState();
}

void CalculatorDialog::pressRecalculate()
{
    m_calc.recalculate();
    showState();
}

void CalculatorDialog::pressCopy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_calc.formula());
}

void CalculatorDialog::pressPaste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // Stops here when there is no text, because m_calc.paste would clear the present formula
    // first.
    if (text.isEmpty())
        return;
    m_calc.paste(text);
    showState();
}

void CalculatorDialog::pressDone()
{
    if (m_answering) {
        DialogExchange& exchange = DialogExchange::instance();
        // Stored before the answer is given, because AskFormula reads Text once it has the answer.
        exchange.Text = m_calc.formula();
        exchange.answer(ExchangeFirst);
    }
    close();
}

bool CalculatorDialog::typeKey(QKeyEvent* event)
{
    // 0 fills the unused places of a row's keys; no key a user types is 0.
    const int key = event->key();
    if (key == 0)
        return false;
    // No key stands in two rows, so the first match is the only one. CE, the parentheses and the
    // bottom row have no keys and are worked by clicks only.
    for (const CalculatorButton& c : kButtons) {
        if (std::find(std::begin(c.keys), std::end(c.keys), key) != std::end(c.keys)) {
            c.press(*this);
            return true;
        }
    }
    return false;
}

bool CalculatorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Filtering presses is enough: a button needs the press of Space before its release clicks it,
    // so holding back the press stops the click.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab still moves the focus, and Esc still cancels.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
        return QDialog::eventFilter(watched, event);
    if (m_keyButtons.contains(watched)) {
        // The result is not needed: a key that no row knows is swallowed too, so Space cannot
        // click the focused button.
        typeKey(key);
        return true;
    }
    // With the focus on ")", RECAL, COPY, PASTE or DONE, typed keys end here: a 7 enters nothing.
    if (m_deadButtons.contains(watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc arrives from a focused button too, since eventFilter lets it through and the button does
    // not take it.
    if (event->key() == Qt::Key_Escape) {
        close(); // answers as Cancel to a waiting caller
        return;
    }
    // Return and Enter match the "=" row, so they do not reach QDialog's own handling.
    if (!typeKey(event))
        QDialog::keyPressEvent(event);
}

std::optional<QString> AskFormula()
{
    // The dialog may be deleted during the wait; the QPointer then reads as null.
    QPointer<CalculatorDialog> dialog = new CalculatorDialog(true, TopLevelWindow(kMainWindowName));
    const qint16 state = WaitForAnswer(dialog, ExchangeWaiting, ExchangeCancel);
    if (dialog)
        dialog->close();
    // DONE on an untouched calculator gives an empty string, which is still an answer; only
    // another ending gives nullopt.
    if (state != ExchangeFirst)
        return std::nullopt;
    // Typed digits keep the blank before them: 3, D and 6 give " 3D 6".
    return DialogExchange::instance().Text;
}

void ShowCalculator()
{
    // Null before the first call and again once the dialog is deleted, when a new calculator
    // starts afresh; one still open keeps its formula and is brought forward.
    static QPointer<CalculatorDialog> own;
    if (!own)
        own = new CalculatorDialog(false, TopLevelWindow(kMainWindowName));
    own->show();
    own->raise();
    own->activateWindow();
}

} // namespace orvane
