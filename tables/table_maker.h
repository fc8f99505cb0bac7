#pragma once

#include "tables/table_grid_model.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvane {

class NewTableDialog;

extern const QString kTableMakerCaption; // "TABLE MAKER"

/**
 * The table maker "Form10": a row of picture buttons, the one-line cell editor "Text1" and the
 * grid "Grid1" over the table. Rows and columns are counted as on the grid: the current cell is
 * row 1..499, column 1..30; 0 when there is none.
 */
class TableMaker : public QWidget
{
    Q_OBJECT
public:
    explicit TableMaker(QWidget* parent = nullptr);
    ~TableMaker() override;

    TableGridModel& model() { return m_model; }
    const TableData& table() const { return m_model.table(); }
    QString linksDirectory() const { return m_linksDirectory; }

    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    /** Starts afresh: 4 columns "A" to "D" of 1800 twips, kind 2, no relative links. */
    void startFresh();

    /** Loads path into the grid; a file that is no table is told and leaves the grid. */
    bool loadTable(const QString& path);
    /** Saves the grid at path; copies linked files into directory with relative links. */
    bool saveTable(const QString& path, const QString& directory);

    /** Puts text into the current cell; over 50 characters is refused with a message. */
    bool putIntoCurrentCell(const QString& text);
    /** The current cell becomes a bitmap link with its picture; column and row take its size. */
    bool insertBitmapLink(const QString& path);

    /** Handles a pending convert request, or takes a pending display request. */
    void handleRequest();
    /**
     * Opens the table at path for display with directory as its links directory, at its
     * first cell; a modified table is replaced only when the user agrees.
     */
    void openForDisplay(const QString& path, const QString& directory);

    // The buttons, left to right.
    void newTable();
    void save();
    void open();
    void nameColumn();
    void clearCell();
    void bitmapLink();
    void soundLink();
    void formula();
    void textLink();
    void copyCell();
    void pasteCell();
    void closeMaker();

    /** Double click: "+" shows the value, "~" the text file, "@" plays the sound. */
    void activateCell(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* addButton(const char* name, const QString& picture, const QString& tip,
                           void (TableMaker::*press)());
    void applyGeometry();
    void showCellInEditor();
    void setCaption(const QString& caption);

    TableGridModel m_model;
    QString m_linksDirectory;
    QLineEdit* m_editor;
    QTableView* m_grid;
    QPointer<NewTableDialog> m_newTable;
};

/** Shows the table maker, creating it in the main window's area when there is none. */
TableMaker* ShowTableMaker();
/** The open table maker, or nullptr. */
TableMaker* openTableMaker();

} // namespace orvane
