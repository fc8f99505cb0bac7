#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace orvane {

class TableMaker;

/** The "New Table" dialog "Form11": a new table's shape, kind and column width. */
class NewTableDialog : public QDialog
{
    Q_OBJECT
public:
    NewTableDialog(TableMaker* maker, QWidget* parent = nullptr);

public slots:
    /** "Ok": the table maker starts afresh, then takes the shape unless a check stops it. */
    void accept() override;

private:
    QPointer<TableMaker> m_maker;
    QRadioButton* m_chart;
    QRadioButton* m_columns;
    QLineEdit* m_columnCount;
    QCheckBox* m_database;
    QRadioButton* m_defaultWidth;
    QRadioButton* m_customWidth;
    QLineEdit* m_width;
};

/** The letters of data column i: "A" to "Z", then "AA", "AB" ... */
QString ColumnLetters(int i);

} // namespace orvane
