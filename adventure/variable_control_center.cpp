/*
 * Edits the variables that adventure texts can ask for, and the list of values stored for each.
 * One page lists the variables and the other the values of the selected variable; both remain part
 * of the same window. Each change goes to the files first and to the list after it succeeds, so a
 * failed write leaves the display as it was. The value page depends on the selection made on the
 * variable page, which stays in place while that page is hidden.
 */
#include "adventure/variable_control_center.h"

#include "adventure/variable_files.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kListWidthTwips = 3660;

const QString kNamePrompt =
    QStringLiteral("Enter the Name of the VAR. Follow DOS rules for filenames.");
const QString kDescriptionPrompt = QStringLiteral("Enter A Brief Description of the Variable.");
const QString kValuePrompt = QStringLiteral("Enter a Value for the Variable.");

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

/** A name that DOS would not take: one of [ ] * . ? / \, or a letter no 8-bit file holds. */
bool refusedName(const QString& name)
{
    // Square brackets mark a placeholder in an adventure text, so a name holding them could not be
    // told apart from its own markers.
    static const QString refused = QStringLiteral("[]*.?/\\");
    for (const QChar c : name) {
        // Control characters below 0x20 are refused as well, which includes tabs and line breaks.
        if (refused.contains(c) || c.unicode() > 0xFF || c.unicode() < 0x20)
            return true;
    }
    return false;
}

// Adventure values are held to characters up to 0xFF, so a value with a letter beyond that is
// turned down before it reaches the file.
bool isLatin1(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void tellWriteError(const QString& error)
{
    ShowMessage(QStringLiteral("The change could not be saved: ") + error, MsgInformation);
}

} // namespace

// Builds both pages at once and fills the variable list last. The value list stays empty until a
// variable is edited.
VariableControlCenter::VariableControlCenter(QWidget* parent)
    : QWidget(parent), m_variables(new QListWidget(this)), m_values(new QListWidget(this)),
      m_panel(new QWidget(this)), m_pages(new QStackedLayout)
{
    setObjectName(kVariableControlCenterName);
    setWindowTitle(QStringLiteral("Variable Control Center"));

    m_variables->setObjectName(QStringLiteral("List1"));
    m_values->setObjectName(QStringLiteral("List2"));
    for (QListWidget* list : {m_variables, m_values})
        list->setFixedWidth(TwipsToPixels(kListWidthTwips));

    auto* main = new QWidget(this);
    auto* mainLayout = new QHBoxLayout(main);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Variables"), main));
    listColumn->addWidget(m_variables, 1);
    mainLayout->addLayout(listColumn);
    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(20);
    auto* add = button("Command3D1", QStringLiteral("Add Variable"), main);
    auto* edit = button("Command3D2", QStringLiteral("Edit Variable"), main);
    auto* remove = button("Command3D6", QStringLiteral("Remove"), main);
    auto* exitButton = button("Command3D5", QStringLiteral("Exit"), main);
    connect(add, &QPushButton::clicked, this, &VariableControlCenter::addVariable);
    connect(edit, &QPushButton::clicked, this, &VariableControlCenter::editVariable);
    connect(remove, &QPushButton::clicked, this, &VariableControlCenter::removeVariable);
    connect(exitButton, &QPushButton::clicked, this, &VariableControlCenter::exit);
    for (QPushButton* b : {add, edit, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exitButton);
    mainLayout->addLayout(buttons);

    m_panel->setObjectName(QStringLiteral("Picture1"));
    auto* panelLayout = new QHBoxLayout(m_panel);
    auto* valueColumn = new QVBoxLayout;
    valueColumn->addWidget(new QLabel(QStringLiteral("Variable List"), m_panel));
    valueColumn->addWidget(m_values, 1);
    panelLayout->addLayout(valueColumn);
    auto* panelButtons = new QVBoxLayout;
    panelButtons->addSpacing(20);
    auto* addValueButton = button("Command3D3", QStringLiteral("Add To List"), m_panel);
    auto* removeValueButton = button("Command3D7", QStringLiteral("Remove"), m_panel);
    auto* done = button("Command3D4", QStringLiteral("Done"), m_panel);
    connect(addValueButton, &QPushButton::clicked, this, &VariableControlCenter::addValue);
    connect(removeValueButton, &QPushButton::clicked, this, &VariableControlCenter::removeValue);
    connect(done, &QPushButton::clicked, this, &VariableControlCenter::hideValues);
    panelButtons->addWidget(addValueButton);
    panelButtons->addWidget(removeValueButton);
    panelButtons->addStretch();
    panelButtons->addWidget(done);
    panelLayout->addLayout(panelButtons);

    // The main page has to be added first, because hideValues goes back to index 0.
    m_pages->addWidget(main);
    m_pages->addWidget(m_panel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_pages);
    m_pages->setCurrentIndex(0);

    fillVariables();
}

bool VariableControlCenter::valuesShown() const
{
    // Compares with the panel itself, so the result does not depend on the page order.
    return m_pages->currentWidget() == m_panel;
}

QString VariableControlCenter::selectedVariable() const
{
    const QListWidgetItem* item = m_variables->currentItem();
    // An empty text stands for no selection, and the callers then do nothing. The current item
    // alone is not enough, as it may be unselected.
    return item && item->isSelected() ? item->text() : QString();
}

void VariableControlCenter::fillVariables()
{
    m_variables->clear();
    for (const VariableRecord& v : ReadVariableCatalogue())
        m_variables->addItem(v.Name);
}

void VariableControlCenter::addVariable()
{
    QString name;
    // Repeats until a name is usable. An empty answer gives up, a refused character asks again
    // without a message, and a name that is blank once stored is explained first.
    for (;;) {
        name = InputBox(kNamePrompt, kMessageTitle, QStringLiteral("sample"));
        if (name.isEmpty())
            return;
        if (refusedName(name))
            continue;
        // A name that is not empty as typed can still be empty in its stored form, so that form is
        // what is tested.
        if (StoredVariableName(name).isEmpty()) {
            ShowMessage(QStringLiteral("Sorry, A Variable Name can not be blank"), MsgInformation);
            continue;
        }
        break;
    }
    // Names are compared as stored, so two long names that cut alike cannot share a file.
    const QString stored = StoredVariableName(name);
    // Compares with the catalogue on file and not with the list on screen, so a variable added
    // elsewhere since the list was filled is found too.
    for (const VariableRecord& v : ReadVariableCatalogue()) {
        if (v.Name == stored) {
            ShowMessage(QStringLiteral("Sorry, This Variable already exists"), MsgInformation);
            return;
        }
    }
    QString description;
    // An empty answer asks again, so a variable is not written without a description.
    while (description.isEmpty())
        description = InputBox(kDescriptionPrompt, kMessageTitle, QStringLiteral("ACTION"));

    QString error;
    // The list is extended after the write, so it never shows a variable that could not be saved.
    if (!AppendVariable({stored, description}, &error)) {
        tellWriteError(error);
        return;
    }
    // The stored form is shown, because the selected text is later used as the name for finding
    // the variable's values.
    m_variables->addItem(stored);
}

void VariableControlCenter::editVariable()
{
    // The selection is not changed here: addValue and removeValue read it again to know which
    // variable the shown values belong to.
    const QString name = selectedVariable();
    if (name.isEmpty())
        return;
    m_values->clear();
    // The old rows were cleared first, otherwise the values of the variable edited before would
    // stay in the list.
    m_values->addItems(ReadValueTexts(name));
    m_pages->setCurrentWidget(m_panel);
}

void VariableControlCenter::removeVariable()
{
    const QString name = selectedVariable();
    if (name.isEmpty())
        return;
    QList<VariableRecord> kept;
    QString error;
    // On success kept holds the remaining records, and the list is rebuilt from them without
    // reading the catalogue again. Rebuilding also drops the selection, so a second click on
    // Remove does nothing until another variable is chosen.
    if (!RemoveVariable(name, &kept, &error)) {
        tellWriteError(error);
        return;
    }
    m_variables->clear();
    for (const VariableRecord& v : kept)
        m_variables->addItem(v.Name);
}

void VariableControlCenter::addValue()
{
    const QString name = selectedVariable();
    if (name.isEmpty())
        return;
    QString value;
    for (;;) {
        // The file keeps no trailing blanks; the list shows what it keeps.
        value = InputBox(kValuePrompt, kMessageTitle, QStringLiteral("sample"));
        // Blanks are cut before the checks below: "red  " becomes "red", an answer of blanks alone
        // ends the question like an empty one, and blanks after 50 characters do not make a value
        // too long.
        while (value.endsWith(QLatin1Char(' ')))
            value.chop(1);
        if (value.isEmpty())
            return;
        // A value of exactly 50 characters is accepted. After a refusal the question starts again
        // from "sample", not from the refused text.
        if (value.size() > ValueRecord::ValueSize) {
            ShowMessage(QStringLiteral("Sorry, A Value can not be longer than 50 characters"),
                        MsgInformation);
            continue;
        }
        // Checked here so the user can correct the value, instead of finding it changed when the
        // file is read back.
        if (!isLatin1(value)) {
            ShowMessage(QStringLiteral("Sorry, A Value can only hold Latin-1 characters"),
                        MsgInformation);
            continue;
        }
        break;
    }
    QString error;
    if (!AppendValue(name, value, &error)) {
        tellWriteError(error);
        return;
    }
    // Adds the trimmed value, so the row has the same text that was passed to AppendValue.
    m_values->addItem(value);
}

void VariableControlCenter::removeValue()
{
    const QListWidgetItem* item = m_values->currentItem();
    if (!item || !item->isSelected())
        return;
    // Taken as a copy, because clearing the list below deletes the item it came from.
    const QString value = item->text();
    QList<ValueRecord> kept;
    QString error;
    // The variable is the one still selected on the hidden page; the value is identified by its
    // text and not by its row.
    if (!RemoveValue(selectedVariable(), value, &kept, &error)) {
        tellWriteError(error);
        return;
    }
    // Reached after a successful removal, so the rows are replaced by the records that remain.
    m_values->clear();
    for (const ValueRecord& v : kept)
        m_values->addItem(v.Value);
}

void VariableControlCenter::hideValues()
{
    // Leaves the variable selected, so its values can be opened again directly.
    m_pages->setCurrentIndex(0);
}

void VariableControlCenter::exit()
{
    // In the main window's area the frame is what closes.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    // Closing the player's or this window's content alone would leave an empty frame in the area.
    // Nothing needs saving here, since each change was written when it was made.
    frame->close();
}

} // namespace orvane
