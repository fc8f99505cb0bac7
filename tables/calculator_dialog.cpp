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

namespace orvane {

namespace {

QLabel* display(const char* name, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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

} // namespace

CalculatorDialog::CalculatorDialog(bool answering, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_answering(answering)
{
    setObjectName(kCalculatorName);
    setWindowTitle(QStringLiteral("CALC"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_formula = display("Label2", 10, this);
    m_formula->setMinimumHeight(24);
    m_result = display("Label1", 14, this);
    m_result->setMinimumHeight(32);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("Label3"));
    QPalette red = m_counter->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_counter->setPalette(red);
    m_counter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    auto digitButton = [this](int k) {
        auto* b = new QPushButton(QString::number(k), this);
        b->setObjectName(QStringLiteral("Command3D2(%1)").arg(k));
        connect(b, &QPushButton::clicked, this, [this, k] { pressDigit(k); });
        m_keyButtons.append(b);
        return b;
    };
    auto operatorButton = [this](int index, const QString& caption, Calculator::Operator op) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("Command3D1(%1)").arg(index));
        connect(b, &QPushButton::clicked, this, [this, op] { pressOperator(op); });
        m_keyButtons.append(b);
        return b;
    };
    const int digitRows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(digitButton(digitRows[r][c]), r, c);
    grid->addWidget(digitButton(0), 3, 0);
    grid->addWidget(operatorButton(0, QStringLiteral("\u00F7"), Calculator::Divide), 0, 3);
    grid->addWidget(operatorButton(1, QStringLiteral("X"), Calculator::Multiply), 1, 3);
    grid->addWidget(operatorButton(2, QStringLiteral("-"), Calculator::Subtract), 2, 3);
    grid->addWidget(operatorButton(3, QStringLiteral("+"), Calculator::Add), 3, 3);
    auto* dice = new QPushButton(QStringLiteral("D"), this);
    dice->setObjectName(QStringLiteral("Command3D3"));
    connect(dice, &QPushButton::clicked, this, [this] { pressOperator(Calculator::Dice); });
    m_keyButtons.append(dice);
    grid->addWidget(dice, 3, 1);
    grid->addWidget(addButton(QStringLiteral("Command3D6"), QStringLiteral("="),
                              &CalculatorDialog::pressEquals),
                    3, 2);
    grid->addWidget(
        addButton(QStringLiteral("Command3D5"), QStringLiteral("C"), &CalculatorDialog::pressClear),
        0, 4);
    grid->addWidget(addButton(QStringLiteral("Command3D7"), QStringLiteral("CE"),
                              &CalculatorDialog::pressClearEntry),
                    1, 4);
    grid->addWidget(
        addButton(QStringLiteral("Command3D4"), QStringLiteral("("), &CalculatorDialog::pressOpen),
        2, 4);
    QPushButton* close =
        addButton(QStringLiteral("Command3D8"), QStringLiteral(")"), &CalculatorDialog::pressClose);
    grid->addWidget(close, 3, 4);
    m_keyButtons.removeOne(close);
    m_deadButtons.append(close);

    auto* bottom = new QGridLayout;
    bottom->setSpacing(3);
    const struct
    {
        const char* name;
        const char* caption;
        void (CalculatorDialog::*press)();
    } commands[] = {
        {"Command3D9", "RECAL", &CalculatorDialog::pressRecalculate},
        {"Command3D10", "COPY", &CalculatorDialog::pressCopy},
        {"Command3D11", "PASTE", &CalculatorDialog::pressPaste},
        {"Command3D12", "DONE", &CalculatorDialog::pressDone},
    };
    int column = 0;
    for (const auto& c : commands) {
        QPushButton* b = addButton(QLatin1String(c.name), QLatin1String(c.caption), c.press);
        m_keyButtons.removeOne(b);
        m_deadButtons.append(b);
        bottom->addWidget(b, 0, column++);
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

    for (QObject* b : m_keyButtons + m_deadButtons) {
        auto* button = static_cast<QPushButton*>(b);
        button->setAutoDefault(false);
        button->setMinimumSize(40, 30);
        button->installEventFilter(this);
    }
    // A long pasted formula must not widen the fixed dialog.
    m_formula->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ReseedRandom();
    showState();
}

QPushButton* CalculatorDialog::addButton(const QString& name, const QString& caption,
                                         void (CalculatorDialog::*press)())
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, press);
    m_keyButtons.append(b);
    return b;
}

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
    if (text.isEmpty())
        return;
    m_calc.paste(text);
    showState();
}

void CalculatorDialog::pressDone()
{
    if (m_answering) {
        DialogExchange& exchange = DialogExchange::instance();
        exchange.Text = m_calc.formula();
        exchange.answer(ExchangeFirst);
    }
    close();
}

bool CalculatorDialog::typeKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        pressDigit(key - Qt::Key_0);
        return true;
    }
    switch (key) {
    case Qt::Key_Slash:
        pressOperator(Calculator::Divide);
        return true;
    case Qt::Key_X:
    case Qt::Key_Asterisk:
        pressOperator(Calculator::Multiply);
        return true;
    case Qt::Key_Minus:
        pressOperator(Calculator::Subtract);
        return true;
    case Qt::Key_Plus:
        pressOperator(Calculator::Add);
        return true;
    case Qt::Key_C:
        pressClear();
        return true;
    case Qt::Key_D:
        pressOperator(Calculator::Dice);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressEquals();
        return true;
    default:
        return false;
    }
}

bool CalculatorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab still moves the focus, and Esc still cancels.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
        return QDialog::eventFilter(watched, event);
    if (m_keyButtons.contains(watched)) {
        typeKey(key);
        return true;
    }
    if (m_deadButtons.contains(watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(); // answers as Cancel to a waiting caller
        return;
    }
    if (!typeKey(event))
        QDialog::keyPressEvent(event);
}

bool AskFormula(QString* formula)
{
    QPointer<CalculatorDialog> dialog = new CalculatorDialog(true, TopLevelWindow(kMainWindowName));
    const qint16 state = WaitForAnswer(dialog, ExchangeWaiting, ExchangeCancel);
    if (dialog)
        dialog->close();
    if (state != ExchangeFirst)
        return false;
    *formula = DialogExchange::instance().Text;
    return true;
}

void ShowCalculator()
{
    static QPointer<CalculatorDialog> own;
    if (!own)
        own = new CalculatorDialog(false, TopLevelWindow(kMainWindowName));
    own->show();
    own->raise();
    own->activateWindow();
}

} // namespace orvane
