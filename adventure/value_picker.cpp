/*
 * Asks for one value of a variable and returns it to a caller that waits. PickValue fills the
 * dialog exchange, shows a picker and waits; the picker writes its value and state into the
 * exchange, and PickValue reads them from there after deleting it. Two stacked pages share one
 * dialog: the text field with its buttons, and a list of the variable's stored values. Choosing
 * from the list or at random just fills the text field, and OK or Enter there sends the answer.
 */
#include "adventure/value_picker.h"

#include "adventure/variable_files.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/prompter.h"
#include "common/random.h"
#include "common/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace orvane {

namespace {

constexpr int kListWidthTwips = 3660;
constexpr int kMaxPromptHeight = 240;

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to Text1, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

std::optional<QString> PickValue(const QString& variableName, const QString& prompt)
{
    DialogExchange& exchange = DialogExchange::instance();
    // The exchange is shared, so both fields are set for this question before the picker can
    // answer.
    exchange.Text = variableName;
    exchange.Prompt = prompt;
    // Guarded because the dialog could be destroyed while the wait processes events; the delete
    // below is then harmless.
    QPointer<ValuePicker> picker = new ValuePicker(variableName, prompt);
    if (QWidget* above = QApplication::activeWindow(); above && above->windowHandle()) {
        // A window of its own, kept above the window that asked.
        picker->winId();
        // The winId() call above has created the native window; before that windowHandle() would
        // be null.
        picker->windowHandle()->setTransientParent(above->windowHandle());
    }
    const qint16 state = WaitForAnswer(picker, ExchangeWaiting, ExchangeCancel);
    delete picker;
    // The answer replaced the question in Prompt, so this is the value and not the prompt passed
    // in. An empty value confirmed with OK is still a value, distinct from a cancel.
    if (state == ExchangeFirst)
        return exchange.Prompt;
    // Clears the question in case the wait ended without the picker writing an answer.
    exchange.Prompt.clear();
    return std::nullopt;
}

ValuePicker::ValuePicker(const QString& variableName, const QString& prompt, QWidget* parent)
    : QDialog(parent), m_variable(variableName), m_prompt(new QLabel(prompt, this)),
      m_text(new QLineEdit(this)), m_list(new QListWidget(this)), m_panel(new QWidget(this)),
      m_pages(new QStackedLayout)
{
    setObjectName(QStringLiteral("Form43"));
    setWindowTitle(kMessageTitle);
    // A fixed border and no window menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_prompt->setWordWrap(true);
    // Adventure text is shown literally; characters such as "<" must not turn it into rich text.
    m_prompt->setTextFormat(Qt::PlainText);
    // The width has to be fixed first, since the height of the wrapped text is computed from it
    // further down.
    m_prompt->setFixedWidth(TwipsToPixels(kListWidthTwips + 1200));
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setObjectName(QStringLiteral("Text1"));
    connect(m_text, &QLineEdit::returnPressed, this, &ValuePicker::ok);

    auto* okButton = button("Command3D1", QStringLiteral("OK"), this);
    auto* cancelButton = button("Command3D2", QStringLiteral("Cancel"), this);
    auto* listButton = button("Command3D3", QStringLiteral("List"), this);
    auto* randomButton = button("Command3D4", QStringLiteral("Random"), this);
    connect(okButton, &QPushButton::clicked, this, &ValuePicker::ok);
    connect(cancelButton, &QPushButton::clicked, this, &ValuePicker::cancel);
    connect(listButton, &QPushButton::clicked, this, &ValuePicker::showList);
    connect(randomButton, &QPushButton::clicked, this, &ValuePicker::pickRandom);

    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    // A long text scrolls instead of making the dialog taller than the screen.
    m_prompt->setFixedHeight(m_prompt->heightForWidth(m_prompt->width()));
    auto* promptArea = new QScrollArea(main);
    promptArea->setFrameShape(QFrame::NoFrame);
    promptArea->setWidget(m_prompt);
    promptArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the scroll bar is added beside the prompt, so the bar does not cover the text. The
    // height follows the prompt up to the limit: 100 stays 100, while 400 becomes 240 and scrolls.
    promptArea->setFixedSize(m_prompt->width() +
                                 promptArea->verticalScrollBar()->sizeHint().width(),
                             qMin(m_prompt->height(), kMaxPromptHeight));
    mainLayout->addWidget(promptArea);
    mainLayout->addWidget(m_text);
    mainLayout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {okButton, cancelButton, listButton, randomButton})
        buttons->addWidget(b);
    mainLayout->addLayout(buttons);

    m_panel->setObjectName(QStringLiteral("Picture1"));
    m_list->setObjectName(QStringLiteral("List2"));
    m_list->setFixedSize(TwipsToPixels(kListWidthTwips), 140);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ValuePicker::takeListValue);
    auto* listOk = button("Command3D6", QStringLiteral("OK"), m_panel);
    auto* listCancel = button("Command3D7", QStringLiteral("Cancel"), m_panel);
    connect(listOk, &QPushButton::clicked, this, &ValuePicker::takeListValue);
    connect(listCancel, &QPushButton::clicked, this, &ValuePicker::hideList);
    auto* panelLayout = new QVBoxLayout(m_panel);
    auto* listLabel = new QLabel(QStringLiteral("Variable List"), m_panel);
    panelLayout->addWidget(listLabel, 0, Qt::AlignHCenter);
    panelLayout->addWidget(m_list, 1, Qt::AlignHCenter);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(listOk);
    panelButtons->addWidget(listCancel);
    panelButtons->addStretch();
    panelLayout->addLayout(panelButtons);

    // The order matters: page 0 is the one hideList returns to.
    m_pages->addWidget(main);
    m_pages->addWidget(m_panel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_pages);
    // Ties the dialog to its size hint, so the user can't resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_pages->setCurrentIndex(0);
    m_text->setFocus();
}

void ValuePicker::answer(qint16 state, const QString& value)
{
    // The first answer wins. Without this guard a close that follows OK would run cancel and
    // overwrite the value with an empty one.
    if (m_answered)
        return;
    m_answered = true;
    DialogExchange& exchange = DialogExchange::instance();
    // The value must be in place before the state is set, because the state is what the waiting
    // PickValue acts on.
    exchange.Prompt = value;
    exchange.answer(state);
    // Hidden and not deleted, since PickValue still holds the picker and deletes it itself.
    hide();
}

void ValuePicker::ok()
{
    answer(ExchangeFirst, m_text->text());
}

void ValuePicker::cancel()
{
    answer(ExchangeCancel, QString());
}

// The base version would hide the dialog without answering, leaving PickValue waiting.
void ValuePicker::reject()
{
    cancel();
}

// Closing the window counts as Cancel unless an answer was already given.
void ValuePicker::closeEvent(QCloseEvent* event)
{
    cancel();
    event->accept();
}

void ValuePicker::showList()
{
    m_list->clear();
    // Read at each opening, so the list shows the values stored at that moment.
    m_list->addItems(ReadValueTexts(m_variable));
    m_pages->setCurrentWidget(m_panel);
    m_list->setFocus();
}

void ValuePicker::pickRandom()
{
    m_list->clear();
    ReseedRandom();
    const QStringList values = ReadValueTexts(m_variable);
    // With no stored values the text already typed stays.
    if (values.isEmpty())
        return;
    // With 5 values a fraction of 0.62 gives 3.1 and so index 3. The qMin below guards against an
    // index equal to the size.
    const auto k = static_cast<qsizetype>(RandomFraction() * double(values.size()));
    m_text->setText(values.at(qMin(k, values.size() - 1)));
}

void ValuePicker::takeListValue()
{
    // With nothing selected the typed value stays.
    if (QListWidgetItem* item = m_list->currentItem(); item && item->isSelected())
        m_text->setText(item->text());
    // Goes back to the text field without answering, so the user can still change the value or
    // cancel.
    hideList();
}

void ValuePicker::hideList()
{
    m_pages->setCurrentIndex(0);
    m_text->setFocus();
}

} // namespace orvane
