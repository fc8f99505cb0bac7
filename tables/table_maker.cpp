/*
 * Runs the table maker window: a grid over a TableGridModel, a line editor for the current cell
 * and a row of command buttons. Text for a cell passes through putIntoCurrentCell, which checks
 * its length and keeps model, picture and editor in step. The first character of a cell's text
 * marks it as a link or formula, and activation acts on that mark. Loading builds a separate table
 * and hands it to the model only on success, with the links directory set beforehand. One maker at
 * a time is held by a guarded pointer, and showing or activating it also carries out waiting
 * requests.
 */
#include "tables/table_maker.h"

#include "common/formula.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/text_lines.h"
#include "common/twips.h"
#include "common/wait_cursor.h"
#include "common/window_placement.h"
#include "design/design_windows.h"
#include "filedialog/file_dialog.h"
#include "tables/calculator.h"
#include "tables/calculator_dialog.h"
#include "tables/new_table_dialog.h"
#include "tables/picture_cell_delegate.h"
#include "tables/table_file.h"
#include "tables/table_links.h"
#include "tables/table_requests.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

const QString kTableMakerCaption = QStringLiteral("TABLE MAKER");

namespace {

// QPointer turns null by itself when the widget is destroyed, so a closed maker counts as none and
// the next ShowTableMaker builds a new one.
QPointer<TableMaker>& instance()
{
    static QPointer<TableMaker> maker;
    return maker;
}

/** A button picture: a small framed tile with a symbol. */
QIcon buttonPicture(const QString& symbol)
{
    QPixmap pixmap(34, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = QApplication::font();
    // Four or more characters get the smaller font to fit the 34 pixel tile: COPY is drawn at 9
    // pixels, NEW at 12.
    f.setPixelSize(symbol.size() > 3 ? 9 : 12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    return QIcon(pixmap);
}

// True means refused, and the user has already been told, so a caller just stops. A text of
// exactly kCellLength characters passes.
bool refuseLongText(const QString& text)
{
    if (text.size() <= kCellLength)
        return false;
    ShowMessage(QStringLiteral("A cell holds at most 50 characters; this text has %1, so the "
                               "cell was left as it was.")
                    .arg(text.size()),
                MsgInformation);
    return true;
}

} // namespace

TableMaker::TableMaker(QWidget* parent)
    : QWidget(parent), m_model(this), m_editor(new QLineEdit(this)), m_grid(new QTableView(this))
{
    setObjectName(kTableMakerName);
    setWindowTitle(kTableMakerCaption);
    // Closing destroys the widget, which also empties the pointer in instance().
    setAttribute(Qt::WA_DeleteOnClose);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // The names become object names, and the lookups of Command3D1 and Command3D5 below depend on
    // them.
    const struct
    {
        const char* name;
        const char* picture;
        const char* tip;
        void (TableMaker::*press)();
    } commands[] = {
        {"Command3D10", "NEW", "New table", &TableMaker::newTable},
        {"Command3D11", "SAVE", "Save the table", &TableMaker::save},
        {"Command3D4", "OPEN", "Open a table", &TableMaker::open},
        {"Command3D2", "NAME", "Name this column", &TableMaker::nameColumn},
        {"Command3D3", "CLR", "Clear this cell", &TableMaker::clearCell},
        {"Command3D1", "BMP", "Link a bitmap", &TableMaker::bitmapLink},
        {"Command3D5", "WAV", "Link a sound", &TableMaker::soundLink},
        {"Command3D6", "+D", "Put a formula", &TableMaker::formula},
        {"Command3D13", "TXT", "Link a text file", &TableMaker::textLink},
        {"Command3D9", "COPY", "Copy this cell", &TableMaker::copyCell},
        {"Command3D12", "PASTE", "Paste into this cell", &TableMaker::pasteCell},
        {"Command3D8", "CLOSE", "Close the table maker", &TableMaker::closeMaker},
    };
    for (const auto& c : commands)
        buttons->addWidget(
            addButton(c.name, QLatin1String(c.picture), QLatin1String(c.tip), c.press));
    buttons->addStretch(1);
    // A button whose dialog is not there yet is disabled rather than silent.
    const TableLinkParts& parts = tableLinkParts();
    // The parts are looked at once, here, so they have to be registered before the maker is built
    // for these buttons to be enabled.
    findChild<QPushButton*>(QStringLiteral("Command3D1"))->setEnabled(bool(parts.chooseBitmap));
    findChild<QPushButton*>(QStringLiteral("Command3D5"))->setEnabled(bool(parts.chooseSound));

    m_editor->setObjectName(QStringLiteral("Text1"));
    m_editor->setMaxLength(kCellLength);
    // Typing or pasting past 50 characters is told, not cut without a word; the notice leaves
    // the keyboard to the editor, so the Enter after it still puts the text into the cell.
    connect(m_editor, &QLineEdit::inputRejected, this, [this] {
        // The signal can also come for input refused for another reason; the length test keeps the
        // notice to a full editor.
        if (m_editor->text().size() >= kCellLength)
            ShowNotice(QStringLiteral("A cell holds at most 50 characters."), MsgInformation);
    });
    m_editor->installEventFilter(this);

    m_grid->setObjectName(QStringLiteral("Grid1"));
    // Setting the model gives the view a new selection model, so this has to come before the
    // connection to selectionModel() below.
    m_grid->setModel(&m_model);
    m_grid->setItemDelegate(new PictureCellDelegate(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setWordWrap(false);
    // Without a minimum of 1 the header would widen narrow columns to the style's own minimum, and
    // the stored widths would not be shown.
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        activateCell(index.row() + 1, index.column() + 1);
    });
    connect(&m_model, &TableGridModel::geometryChanged, this, &TableMaker::applyGeometry);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new table brings a new selection model state; keep the editor following it.
        showCellInEditor();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TableMaker::showCellInEditor);
    // The user's own resizing becomes the table's widths and heights.
    auto twips = [](int pixels) {
        // Sizes are stored in 16 bits: a product above 32767 is held at 32767 instead of wrapping
        // to a negative size.
        return qint16(qMin(pixels * kTwipsPerPixel, 32767));
    };
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this, twips](int section, int, int size) {
                // With false the model does not emit geometryChanged, which would set every
                // section again in the middle of the user's drag.
                m_model.setWidth(section + 1, twips(size), false);
            });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this, twips](int section, int, int size) {
                m_model.setHeight(section + 1, twips(size), false);
            });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(m_editor);
    layout->addWidget(m_grid, 1);

    resize(TwipsToPixels(9600), TwipsToPixels(6600));
    // Comes last because it works through the model, the editor and the connections made above:
    // the new table's geometryChanged sizes the headers, and the current cell fills the editor.
    startFresh();
}

TableMaker::~TableMaker() = default;

QPushButton* TableMaker::addButton(const char* name, const QString& picture, const QString& tip,
                                   void (TableMaker::*press)())
{
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(buttonPicture(picture));
    b->setIconSize(QSize(34, 22));
    b->setToolTip(tip);
    b->setFixedSize(40, 28);
    // A click on a button leaves the keyboard where it was, in the grid or the editor.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, press);
    return b;
}

// Inside the design area the visible title bar belongs to the subwindow, so both titles are set.
void TableMaker::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(caption);
}

void TableMaker::startFresh()
{
    TableData fresh;
    // Four data columns and the row number column; the loop names them A (c = 1) to D (c = 4).
    fresh.ColumnCount = 5;
    fresh.Kind = MultiColumnTable;
    for (int c = 1; c <= 4; ++c) {
        fresh.setName(c, QString(QChar(u'A' + c - 1)));
        fresh.setWidth(c, kDefaultColumnWidth);
    }
    m_model.setTable(std::move(fresh));
    m_linksDirectory.clear();
    setCaption(kTableMakerCaption);
    // Has to follow setTable, whose model reset drops the view's current cell.
    setCurrentCell(1, 1);
}

void TableMaker::applyGeometry()
{
    const TableData& t = m_model.table();
    QHeaderView* columns = m_grid->horizontalHeader();
    QHeaderView* rows = m_grid->verticalHeader();
    // Blocked so that sectionResized does not write these sizes back: a twips value that is no
    // whole number of pixels would come back rounded, and the table would change just by being
    // shown.
    const QSignalBlocker blockColumns(columns);
    const QSignalBlocker blockRows(rows);
    // Index 0 is left out here and in the row loop: it holds the size of the header itself, which
    // is set after the loops.
    for (int c = 1; c < t.ColumnCount; ++c)
        columns->resizeSection(c - 1, TwipsToPixels(t.width(c)));
    for (int r = 1; r <= kTableRows; ++r)
        rows->resizeSection(r - 1, TwipsToPixels(t.height(r)));
    // The stored size applies only when it is larger than the header needs for its own text.
    rows->setFixedWidth(qMax(TwipsToPixels(t.width(0)), rows->sizeHint().width()));
    columns->setFixedHeight(qMax(TwipsToPixels(t.height(0)), columns->sizeHint().height()));
    // Blocked signals keep the header from repainting by itself.
    columns->viewport()->update();
    rows->viewport()->update();
}

// Gives 0 when no cell is current; grid rows start at 1, so 0 cannot be mistaken for one.
// currentColumn follows the same rule.
int TableMaker::currentRow() const
{
    const QModelIndex at = m_grid->currentIndex();
    return at.isValid() ? at.row() + 1 : 0;
}

int TableMaker::currentColumn() const
{
    const QModelIndex at = m_grid->currentIndex();
    return at.isValid() ? at.column() + 1 : 0;
}

// Takes grid numbers from 1; anything lower leaves no cell current. A change of cell reaches
// showCellInEditor through currentChanged.
void TableMaker::setCurrentCell(int row, int column)
{
    if (row < 1 || column < 1) {
        m_grid->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex at = m_model.index(row - 1, column - 1);
    m_grid->setCurrentIndex(at);
    m_grid->scrollTo(at);
}

// Runs on each change of the current cell and after a model reset. Text typed but not yet entered
// is replaced by the text of the new cell.
void TableMaker::showCellInEditor()
{
    const int row = currentRow();
    const int column = currentColumn();
    m_editor->setText(row > 0 && column > 0 ? m_model.table().cell(row, column) : QString());
}

// Returns false and changes nothing when no cell is current or the text is too long. Callers with
// more to do for the cell, such as insertBitmapLink, have to check the result.
bool TableMaker::putIntoCurrentCell(const QString& text)
{
    const int row = currentRow();
    const int column = currentColumn();
    if (row < 1 || column < 1 || refuseLongText(text))
        return false;
    m_model.setCell(row, column, text);
    // Other text drops the cell's picture, which the model would otherwise go on handing to the
    // view beside the new text.
    if (!text.startsWith(QLatin1Char(BitmapLink)))
        m_model.setPicture(row, column, {});
    // The current cell has not moved, so currentChanged does not fire and the editor has to be set
    // here.
    m_editor->setText(text);
    return true;
}

bool TableMaker::insertBitmapLink(const QString& path)
{
    const QImage picture(path);
    // The text goes first because it can be refused, and then picture and sizes must stay as they
    // are. The link mark counts towards the limit: with 50 characters allowed, a path of 49 fits
    // and one of 50 does not.
    if (!putIntoCurrentCell(QLatin1Char(BitmapLink) + path))
        return false;
    m_model.setPicture(currentRow(), currentColumn(), picture);
    // A file that gives no picture still leaves its link in the cell; only the column width and
    // row height are not fitted.
    if (!picture.isNull()) {
        m_model.setWidth(currentColumn(), qint16(qMin(picture.width() * kTwipsPerPixel, 32767)));
        m_model.setHeight(currentRow(), qint16(qMin(picture.height() * kTwipsPerPixel, 32767)));
    }
    return true;
}

// Resolves relative links against m_linksDirectory, so callers set that first and put the old
// value back when this returns false.
bool TableMaker::loadTable(const QString& path)
{
    WaitCursor hourglass;
    // Works on a copy, so the model and its views are not touched by a load that fails.
    TableData table = m_model.table();
    QString error;
    QStringList warnings;
    if (!LoadTable(table, path, m_linksDirectory, &error, &warnings)) {
        ShowMessage(error, MsgWarning);
        return false;
    }
    m_model.setTable(std::move(table));
    setCaption(path);
    if (!warnings.isEmpty())
        ShowMessage(warnings.join(QLatin1Char('\n')), MsgInformation);
    return true;
}

bool TableMaker::saveTable(const QString& path, const QString& directory)
{
    QString error;
    QStringList warnings;
    bool saved = false;
    {
        // The inner block ends the wait cursor's life before any message waits for the user.
        WaitCursor hourglass;
        saved = SaveTable(m_model.table(), path, directory, &error, &warnings);
    }
    // Warnings are shown even when the save failed, ahead of the error.
    if (!warnings.isEmpty())
        ShowMessage(warnings.join(QLatin1Char('\n')), MsgInformation);
    if (!saved) {
        ShowMessage(error, MsgInformation);
        return false;
    }
    // Cleared only after a successful save, so that after a failed one openForDisplay still asks
    // before replacing the table.
    m_model.setModified(false);
    setCaption(path);
    return true;
}

void TableMaker::handleRequest()
{
    // A conversion goes first; when it reports true, the display request is not looked at in this
    // call.
    if (ConvertPendingTable())
        return;
    if (const std::optional<TableDisplayRequest> request = TakeTableDisplayRequest())
        openForDisplay(request->path, request->directory);
}

void TableMaker::openForDisplay(const QString& path, const QString& directory)
{
    // Asked before anything changes, so a No keeps both the table and its links directory.
    if (m_model.table().Modified &&
        !AskYesNo(QStringLiteral("The table in the TABLE MAKER has changes that are not saved. "
                                 "Open %1 in its place?")
                      .arg(path)))
        return;
    // loadTable reads the member, so the new directory has to be in place before the call. After a
    // failure the old table is still shown and needs its own directory back.
    const QString before = m_linksDirectory;
    m_linksDirectory = directory;
    if (loadTable(path))
        setCurrentCell(1, 1);
    else
        m_linksDirectory = before;
}

void TableMaker::newTable()
{
    // A dialog that m_newTable still holds is shown again and brought to the front instead of a
    // second one being made.
    if (!m_newTable)
        m_newTable = new NewTableDialog(this, window());
    m_newTable->show();
    m_newTable->raise();
    m_newTable->activateWindow();
}

void TableMaker::save()
{
    if (const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Save))
        saveTable(chosen->path, chosen->directory);
}

void TableMaker::open()
{
    const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open);
    if (!chosen)
        return;
    // Set only once a file is chosen, and put back if it does not load, so the directory keeps
    // matching the table shown.
    const QString before = m_linksDirectory;
    m_linksDirectory = chosen->directory;
    if (!loadTable(chosen->path))
        m_linksDirectory = before;
}

void TableMaker::nameColumn()
{
    const int column = currentColumn();
    if (column < 1)
        return;
    // Remembered before the input box opens, so that the same cell can be made current again
    // whatever the answer.
    const int row = currentRow();
    const QString name = InputBox(QStringLiteral("Enter a name for this column"), kMessageTitle,
                                  m_model.table().name(column));
    // An empty answer keeps the old name, so a name cannot be erased this way.
    if (!name.isEmpty() && !refuseLongText(name))
        m_model.setName(column, name);
    setCurrentCell(row, column);
}

void TableMaker::clearCell()
{
    // Empty text is not a bitmap link, so the cell's picture goes as well.
    putIntoCurrentCell(QString());
}

void TableMaker::bitmapLink()
{
    // Calling an empty std::function throws, so the part is tested here too and not only when the
    // button is set up.
    if (!tableLinkParts().chooseBitmap)
        return;
    if (const std::optional<QString> path = tableLinkParts().chooseBitmap())
        insertBitmapLink(*path);
}

void TableMaker::soundLink()
{
    if (!tableLinkParts().chooseSound)
        return;
    if (const std::optional<QString> path = tableLinkParts().chooseSound())
        putIntoCurrentCell(QLatin1Char(SoundLink) + *path);
}

void TableMaker::formula()
{
    // The mark is put in front here and stays part of the stored text; activateCell passes both to
    // EvaluateFormula.
    if (const std::optional<QString> text = AskFormula())
        putIntoCurrentCell(QLatin1Char(FormulaLink) + *text);
}

void TableMaker::textLink()
{
    if (const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open))
        putIntoCurrentCell(QLatin1Char(TextLink) + chosen->path);
}

void TableMaker::copyCell()
{
    const int row = currentRow();
    const int column = currentColumn();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, so with no current cell the clipboard ends up empty and does not keep older
    // content.
    clipboard->clear();
    if (row > 0 && column > 0)
        clipboard->setText(m_model.table().cell(row, column));
}

void TableMaker::pasteCell()
{
    // A clipboard without text leaves the cell alone instead of clearing it. Text that is too long
    // is refused whole, not cut.
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        putIntoCurrentCell(text);
}

void TableMaker::closeMaker()
{
    hide();
    // In the design area the frame is closed, and as it deletes itself on closing, the maker
    // inside goes with it. Otherwise the maker is a window of its own and closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TableMaker::activateCell(int row, int column)
{
    const QString text = m_model.table().cell(row, column);
    if (text.isEmpty())
        return;
    // The text without its mark: for a sound or text link this is the path of the file.
    const QString target = text.mid(1);
    switch (text.front().unicode()) {
    case FormulaLink:
        // The formula is passed whole, with its mark, unlike the link paths.
        ShowMessage(CalculatorNumber(EvaluateFormula(text)), 0, kProgramTitle);
        break;
    case SoundLink:
        if (tableLinkParts().playSound)
            tableLinkParts().playSound(target);
        break;
    case TextLink:
        if (tableLinkParts().showText) {
            QString content;
            {
                WaitCursor hourglass;
                ReadTextLines(target, &content); // one that cannot be read shows empty
            }
            tableLinkParts().showText(content, target);
        }
        break;
    // Plain text and bitmap links do nothing when activated.
    default:
        break;
    }
}

// Watches the grid and the editor. Returning true ends the key press here, so the grid does not
// also use a typed character for its keyboard search.
bool TableMaker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_grid) {
            const QString typed = key->text();
            // Keys held with Ctrl or Alt go on to the grid, so shortcuts are not taken for typing.
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (plain && typed.size() == 1 && typed.front().isPrint() && currentColumn() > 0) {
                // The typed character starts the editor's text; typing goes on there.
                m_editor->setText(typed);
                // The cell itself keeps its text until Return or Enter is pressed in the editor.
                m_editor->setFocus();
                m_editor->setCursorPosition(int(typed.size()));
                return true;
            }
        } else if (watched == m_editor &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            putIntoCurrentCell(m_editor->text());
            // Back to the grid, so the arrow keys move between cells again and the next character
            // starts a new text.
            m_grid->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TableMaker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain is
    // acted on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        handleRequest();
}

TableMaker* openTableMaker()
{
    // Null when no maker is open; this does not create one.
    return instance();
}

TableMaker* ShowTableMaker()
{
    QPointer<TableMaker>& maker = instance();
    // Noted before the maker is created, since the pointer is set afterwards. Only a new window is
    // placed clear of the palettes; one already open stays where the user put it.
    const bool fresh = !maker;
    if (fresh) {
        maker = new TableMaker;
        if (QMdiArea* area = designArea()) {
            QMdiSubWindow* sub = area->addSubWindow(maker);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowTitle(maker->windowTitle());
            sub->resize(maker->size());
            // A request set while the table maker stands open is handled when it is activated.
            QObject::connect(area, &QMdiArea::subWindowActivated, maker,
                             [sub, m = maker.data()](QMdiSubWindow* active) {
                                 // The maker is the connection's context object, so Qt drops the
                                 // connection when it is destroyed and m is not called after that.
                                 if (active == sub)
                                     m->handleRequest();
                             });
        }
    }
    // Without a design area the maker has no such parent, and the lines below show it as a
    // separate window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(maker->parentWidget())) {
        sub->show();
        if (fresh)
            PlaceClearOfPalettes(sub);
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    maker->show();
    maker->raise();
    // Called directly because a maker that is already active gets no activation event to set off
    // its request.
    maker->handleRequest();
    return maker;
}

} // namespace orvane
