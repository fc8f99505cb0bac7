/*
 * Builds the form for a new table and, on Ok, turns its choices into a table for the table maker.
 * The constructor only lays out and wires the controls; the work is in accept, which empties the
 * maker first, then checks the width and the column count, and last fills a copy of the fresh
 * table and hands it back through the model. A failed check shows a message and returns with the
 * dialog still open, so the user can correct the box and press Ok again.
 */
#include "tables/new_table_dialog.h"

#include "common/number_text.h"
#include "common/prompter.h"
#include "tables/table_maker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

// Checked in characters before the conversion to twips, so only a small product is ever cast to
// qint16.
constexpr int kMostWidthCharacters = 30;

/** The leading number of a text box, rounded; 0 for none. Kept as a double so that a typed
 * "9e9" is too high, not 0. */
double boxNumber(const QLineEdit* box)
{
    // A tie goes to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return std::rint(ParseNumber(box->text()));
}

} // namespace

// Counts from 1. The first letter of a pair is fixed at A, so i may go up to 52: 26 gives Z, 27
// gives AA and 30 gives AD.
QString ColumnLetters(int i)
{
    if (i <= 26)
        return QString(QChar(u'A' + i - 1));
    return QStringLiteral("A") + QChar(u'A' + i - 27);
}

NewTableDialog::NewTableDialog(TableMaker* maker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_maker(maker)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("New Table"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_chart = new QRadioButton(QStringLiteral("1 Colum Chart"), this);
    m_chart->setObjectName(QStringLiteral("Option3D1"));
    m_columns = new QRadioButton(this);
    m_columns->setObjectName(QStringLiteral("Option3D2"));
    m_columnCount = new QLineEdit(this);
    m_columnCount->setObjectName(QStringLiteral("Text1"));
    m_columnCount->setMaxLength(3);
    m_columnCount->setFixedWidth(40);
    // These two buttons exclude each other through the group; the width pair below does so by
    // being the only radio buttons in its frame.
    auto* shape = new QButtonGroup(this);
    shape->addButton(m_chart);
    shape->addButton(m_columns);
    m_chart->setChecked(true);
    // Typing a count means a table of that many columns.
    connect(m_columnCount, &QLineEdit::textEdited, m_columns,
            [this] { m_columns->setChecked(true); });

    m_database = new QCheckBox(QStringLiteral("A Database Table"), this);
    m_database->setObjectName(QStringLiteral("Check3D1"));

    auto* frame = new QGroupBox(QStringLiteral("Colum Width"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    m_defaultWidth = new QRadioButton(QStringLiteral("Default"), frame);
    m_defaultWidth->setObjectName(QStringLiteral("Option3D3"));
    m_customWidth = new QRadioButton(frame);
    m_customWidth->setObjectName(QStringLiteral("Option3D4"));
    m_width = new QLineEdit(frame);
    m_width->setObjectName(QStringLiteral("Text2"));
    m_width->setMaxLength(3);
    m_width->setFixedWidth(40);
    m_defaultWidth->setChecked(true);
    // textEdited fires for the user's typing only, so text set by code would not switch the
    // choice.
    connect(m_width, &QLineEdit::textEdited, m_customWidth,
            [this] { m_customWidth->setChecked(true); });
    auto* widthLayout = new QGridLayout(frame);
    widthLayout->addWidget(m_defaultWidth, 0, 0, 1, 3);
    widthLayout->addWidget(m_customWidth, 1, 0);
    widthLayout->addWidget(m_width, 1, 1);
    widthLayout->addWidget(new QLabel(QStringLiteral("Characters"), frame), 1, 2);
    widthLayout->setColumnStretch(2, 1);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Command3D1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command3D2"));
    connect(ok, &QPushButton::clicked, this, &NewTableDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &NewTableDialog::reject);

    auto* shapeLayout = new QGridLayout;
    shapeLayout->addWidget(m_chart, 0, 0, 1, 3);
    shapeLayout->addWidget(m_columns, 1, 0);
    shapeLayout->addWidget(m_columnCount, 1, 1);
    shapeLayout->addWidget(new QLabel(QStringLiteral("Colum Table"), this), 1, 2);
    shapeLayout->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(shapeLayout);
    layout->addWidget(m_database);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void NewTableDialog::accept()
{
    // The maker is held by a QPointer and may have been destroyed while the dialog was open; then
    // there is nothing to fill.
    if (!m_maker)
        return reject();
    TableMaker& maker = *m_maker;
    // The open table is dropped without asking; a check that stops leaves the fresh one.
    maker.startFresh();

    qint16 width = kDefaultColumnWidth;
    if (m_customWidth->isChecked()) {
        const double w = boxNumber(m_width);
        if (w < 1) {
            ShowMessage(QStringLiteral("The colum width is set to low, minimum is 1 character"), 0,
                        kProgramTitle);
            return;
        }
        if (w > kMostWidthCharacters) {
            ShowMessage(QStringLiteral("The colum width is set to high, maximum is 30 characters"),
                        MsgInformation);
            return;
        }
        width = qint16(w * kTwipsPerCharacter);
    }

    // ColumnCount is one more than the number of data columns, which are numbered from 1. The
    // single column of a chart therefore gives 2, and a typed 5 gives 6 with the loop below
    // filling columns 1 to 5.
    int count = 2;
    qint16 kind = OneColumnChart;
    if (m_columns->isChecked()) {
        const double n = boxNumber(m_columnCount);
        if (n < 2) {
            ShowMessage(QStringLiteral("Sorry, you may only have a minimum of 2 colums per table"),
                        MsgInformation);
            return;
        }
        if (n > kMostDataColumns) {
            ShowMessage(QStringLiteral("Sorry, you may only have a maximum of 30 colums per table"),
                        MsgInformation);
            return;
        }
        count = int(n) + 1;
        kind = MultiColumnTable;
    }
    // The database form of a kind is the plain kind plus 10: 1 becomes 11 and 2 becomes 12.
    if (m_database->isChecked())
        kind = qint16(kind + 10);

    // The fresh table of startFresh has no texts left to clear.
    TableData table = maker.table();
    table.ColumnCount = count;
    table.Kind = kind;
    for (int i = 1; i < count; ++i) {
        table.setWidth(i, width);
        table.setName(i, ColumnLetters(i));
    }
    // Cleared after the widths and names are set, so the new table starts out as unmodified.
    table.Modified = false;
    maker.model().setTable(std::move(table));
    maker.setCurrentCell(1, 1);
    // Closing comes last: with WA_DeleteOnClose set, finishing the dialog also has it deleted.
    QDialog::accept();
}

} // namespace orvane
