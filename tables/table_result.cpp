/*
 * Sets up and runs an event that picks one cell of a table file and shows what it holds.
 * SetUpTableResult asks how the row and column are to be chosen and stores the answers in the
 * event's text and choice arrays; RunTableResult later reads the same slots, turns each method
 * into a number and fetches that record from the file. Index 1 stands for the table, 2 for the row
 * and 3 for the column in both arrays. The first character of the cell then decides whether it is
 * shown as a message, evaluated, played or opened.
 */
#include "tables/table_result.h"

#include "common/formula.h"
#include "common/number_text.h"
#include "common/object_names.h"
#include "common/program_paths.h"
#include "common/prompter.h"
#include "common/text_lines.h"
#include "common/wait_cursor.h"
#include "tables/calculator.h"
#include "tables/calculator_dialog.h"
#include "tables/select_dialog.h"
#include "tables/table_file.h"
#include "tables/table_links.h"
#include "tables/table_maker.h"
#include "tables/table_requests.h"

#include <cmath>

namespace orvane {

namespace {


/** A number with a leading blank unless negative, as messages show numbers. */
QString numberText(qint32 value)
{
    return CalculatorNumber(value);
}

struct Method
{
    qint16 method = TrueRandom;
    QString formula;
};

// Asks from the general to the particular and returns as soon as the method is settled. Just
// FormulaNow carries a formula; the other methods leave it empty.
Method askMethod(const QString& question)
{
    if (AskChoice(question, QStringLiteral("Random"), QStringLiteral("User Input")) == 2)
        return {UserInput, {}};
    if (AskChoice(QStringLiteral("How do you wish to select this Random Number"),
                  QStringLiteral("True Random"), QStringLiteral("Enter Formula")) == 1)
        return {TrueRandom, {}};
    // Closing the formula dialog, or writing too long a formula, leads back to the question of
    // when to enter it, so "During Event" can still be chosen.
    for (;;) {
        if (AskChoice(QStringLiteral("When Do you Wish to enter this formula"),
                      QStringLiteral("Right Now"), QStringLiteral("During Event")) == 2)
            return {FormulaAtEvent, {}};
        const std::optional<QString> formula = AskFormula();
        if (!formula)
            continue;
        // The event keeps the formula in a text field of 40 characters.
        if (formula->size() > kEventTextLength) {
            ShowMessage(QStringLiteral("This formula has more than 40 characters and does not "
                                       "fit in the event; please write a shorter one."),
                        MsgInformation);
            continue;
        }
        return {FormulaNow, *formula};
    }
}

/** The number a method gives for count rows or columns; prompt is the input box's text. */
qint32 pickNumber(qint16 method, const QString& formula, int count, const QString& prompt)
{
    switch (method) {
    case TrueRandom:
        return ThrowDice(count, 1);
    case FormulaNow:
        // The plus sign is put in front because formulas are kept without it, while
        // EvaluateFormula is given the form a formula cell has.
        return EvaluateFormula(QStringLiteral("+") + formula);
    case FormulaAtEvent:
        // Closed without a formula, it evaluates none.
        return EvaluateFormula(QStringLiteral("+") + AskFormula().value_or(QString()));
    case UserInput:
        for (;;) {
            const QString answer =
                InputBox(prompt, QStringLiteral("Pick a Row"), QStringLiteral("1"));
            const double value = ParseNumber(answer);
            // The range is checked before rounding, which cannot leave it since both ends are
            // whole: with a count of 3, 2.7 gives 3, while 3.2 is asked again.
            if (!answer.trimmed().isEmpty() && value >= 1 && value <= count)
                return qint32(std::rint(value));
        }
    default:
        // An unknown method gives 0, which RunTableResult then turns down as too small.
        return 0;
    }
}

QString directoryOf(const QString& path)
{
    // Keeps the closing slash so that a file name can be appended directly: "a/b.tbl" gives "a/".
    // Without a slash lastIndexOf is -1 and the result is empty.
    return path.left(path.lastIndexOf(u'/') + 1);
}

} // namespace

QString TableResultTitle(const QString& path, int row, int column)
{
    return path + QStringLiteral(" ROW: ") + numberText(row) + QStringLiteral(" COL: ") +
           numberText(column);
}

bool SetUpTableResult(std::array<QString, 4>& text, std::array<qint16, 4>& choice)
{
    TableHeader header;
    QString error;
    if (!ReadTableHeader(text[1], &header, &error)) {
        ShowMessage(error, MsgWarning);
        return false;
    }
    choice[1] = header.Kind;
    // Answers of an earlier set-up are cleared first, since the column is not asked for every kind
    // and would otherwise keep its old method and formula.
    choice[2] = 0;
    choice[3] = 0;
    text[2].clear();
    text[3].clear();
    // Database kinds lie above 10. They and tables with a single column need no column choice, so
    // choice[3] stays 0.
    if (header.Kind > 10 || header.Kind == OneColumnChart || header.ColumnCount == 1) {
        const QString question =
            header.Kind > 10
                ? QStringLiteral("This is a Database Table, How do you wish to choose the Row?")
                : QStringLiteral("This is a 1 colum chart, How do you wish to choose the Row?");
        const Method row = askMethod(question);
        choice[2] = row.method;
        text[2] = row.formula;
    } else if (header.Kind == MultiColumnTable) {
        const QString question =
            QStringLiteral("This is a multiple colum table, How do you wish to choose the ");
        const Method row = askMethod(question + QStringLiteral("row?"));
        choice[2] = row.method;
        text[2] = row.formula;
        const Method column = askMethod(question + QStringLiteral("colum?"));
        choice[3] = column.method;
        text[3] = column.formula;
    }
    return true;
}

void RunTableResult(const std::array<QString, 4>& text, const std::array<qint16, 4>& choice)
{
    const QString path = text[1];
    const QString directory = directoryOf(path);
    TableHeader header;
    QString error;
    if (!ReadTableHeader(path, &header, &error)) {
        ShowMessage(error, MsgWarning);
        return;
    }
    // RowMark is two more than the number of rows, and ColumnCount includes the label column: a
    // RowMark of 12 and a ColumnCount of 5 mean 10 rows and 4 columns.
    const int rows = header.RowMark - 2;
    const int columns = header.ColumnCount - 1;
    const QString rowPrompt = QStringLiteral("enter a value from 1 to ") + numberText(rows);
    // Without rows no answer could ever be accepted.
    if (choice[2] == UserInput && rows < 1) {
        ShowMessage(QStringLiteral("This table has no rows to choose from."), 0, kProgramTitle);
        return;
    }
    const qint32 row = pickNumber(choice[2], text[2], rows, rowPrompt);
    // Other kinds than MultiColumnTable were never asked for a column and use the first.
    qint32 column = 1;
    if (header.Kind == MultiColumnTable) {
        QString columnPrompt = QStringLiteral("enter a value from 1 to ") + numberText(columns) +
                               QStringLiteral("\r\n");
        // The names are read from the file just when the user is going to see them, one numbered
        // line for each column.
        if (choice[3] == UserInput) {
            const QStringList names = ReadTableColumnNames(path, columns);
            for (int c = 1; c <= names.size(); ++c)
                columnPrompt += numberText(c) + QStringLiteral(" = ") + names.at(c - 1) +
                                QStringLiteral("\r\n");
        }
        column = pickNumber(choice[3], text[3], columns, columnPrompt);
    }
    // A formula may give any number, so both results are checked before they are used to find a
    // record and to index its cells.
    if (row > rows) {
        ShowMessage(QStringLiteral("Row Value was to large, try again."), 0, kProgramTitle);
        return;
    }
    if (row < 1) {
        ShowMessage(QStringLiteral("Row Value was to small, try again."), 0, kProgramTitle);
        return;
    }
    if (column > columns) {
        ShowMessage(QStringLiteral("Colum Value was to large, try again."), 0, kProgramTitle);
        return;
    }
    if (column < 1) {
        ShowMessage(QStringLiteral("Colum Value was to small, try again."), 0, kProgramTitle);
        return;
    }
    TableRecord record;
    if (!ReadTableRecord(path, row, &record)) {
        ShowMessage(QStringLiteral("Row Value was to large, try again."), 0, kProgramTitle);
        return;
    }
    QString result = record.Cells[column];

    if (header.Kind > 10) {
        RequestTableDisplay(path, directory);
        // The table maker may have kept another table, as the user can refuse to give up a
        // modified one. The title tells whether this table was loaded before the current cell is
        // moved.
        if (TableMaker* maker = openTableMaker(); maker && maker->windowTitle() == path)
            maker->setCurrentCell(row, 1);
        return;
    }

    // front() must not be called on an empty string; an empty cell gets a null prefix, matches no
    // link and shows nothing.
    const QChar prefix = result.isEmpty() ? QChar() : result.front();
    QString target = result.mid(1);
    const bool fileLink = prefix == QLatin1Char(SoundLink) || prefix == QLatin1Char(BitmapLink) ||
                          prefix == QLatin1Char(TextLink);
    if (header.RelativeLinks && fileLink) {
        // A bare name from the file must not lead out of the table's folder.
        if (!StaysInFolder(target)) {
            ShowMessage(QStringLiteral("This link names a file outside the table's folder: ") +
                            target,
                        MsgWarning);
            return;
        }
        target = directory + target;
    }
    const TableLinkParts& parts = tableLinkParts();
    if (prefix == QLatin1Char(FormulaLink)) {
        // The whole cell, plus sign included, is evaluated, while the text shown drops the sign. A
        // value of 5 for a formula F reads "F =  5", the second blank coming from numberText.
        result = result.mid(1) + QStringLiteral(" = ") + numberText(EvaluateFormula(result));
    } else if (prefix == QLatin1Char(SoundLink)) {
        if (parts.playSound)
            parts.playSound(target);
        // The link has been dealt with, and an empty result keeps the message at the end from
        // appearing.
        result.clear();
    } else if (prefix == QLatin1Char(BitmapLink)) {
        if (parts.showBitmap) {
            WaitCursor hourglass;
            parts.showBitmap(target, result.mid(1));
        }
        result.clear();
    } else if (prefix == QLatin1Char(TextLink)) {
        if (parts.showText) {
            QString content;
            {
                // The inner block ends the wait cursor before the text window is shown.
                WaitCursor hourglass;
                // One that cannot be read shows empty.
                if (ReadTextLines(target, &content) == FileRead::Missing)
                    content = kFileNotFound;
            }
            parts.showText(content, target);
        }
        result.clear();
    }
    if (!result.isEmpty())
        ShowMessage(result, 0, TableResultTitle(path, row, column));
}

} // namespace orvane
