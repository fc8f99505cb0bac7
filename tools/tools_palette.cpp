/*
 * Builds the tools palette and ties its buttons to the tool selection. A click on a tool button
 * calls SelectTool, whose notifier comes back to showSelected, so a selection made elsewhere moves
 * the pressed button as well. A button carries its tool's name as a property, which leads from the
 * button back to the registry. One palette is kept for the program, made on demand and reached
 * through the functions at the end.
 */
#include "tools/tools_palette.h"

#include "common/drawing_state.h"
#include "common/help_launcher.h"
#include "common/object_names.h"
#include "common/twips.h"
#include "common/window_openers.h"
#include "design/design_windows.h"
#include "tools/font_chooser.h"
#include "tools/palette_pictures.h"
#include "tools/style_apply.h"
#include "tools/tool_registry.h"
#include "tools/tool_selection.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

namespace orvane {

namespace {

constexpr int kCellTwips = 420;
constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr int kLeftTwips = 7830;

const char* const kToolProperty = "Tool";

// The side of a cell. At 15 twips to the pixel, 420 twips make 28 pixels.
int cellPixels()
{
    return TwipsToPixels(kCellTwips);
}

// Leaves 2 pixels free on each side of a picture: a 28-pixel cell takes one of 24 by 24.
QSize pictureSize()
{
    return QSize(cellPixels(), cellPixels()) - QSize(4, 4);
}

// The top-level window around the design area, or nullptr while there is no design area; the
// palette then gets no parent.
QWidget* mainWindow()
{
    QMdiArea* area = designArea();
    return area ? area->window() : nullptr;
}

} // namespace

ToolsPalette::ToolsPalette(QWidget* parent)
    : QWidget(parent, kPaletteFlags), m_tools(new QButtonGroup(this))
{
    setObjectName(kToolsPaletteName);
    setWindowTitle(QStringLiteral("Tools"));
    setFixedSize(TwipsToPixels(kColumns * kCellTwips), TwipsToPixels(kRows * kCellTwips));
    // Checking one tool button releases the one before it. The command buttons are not in the
    // group, so pressing them leaves the tool as it is.
    m_tools->setExclusive(true);

    const QSize inside = pictureSize();
    const auto letters = [&](const char* text) {
        return LetteringPicture(QLatin1String(text), inside);
    };
    const auto picture = [&](PalettePicture p) {
        return PaletteButtonPicture(p, inside);
    };

    QToolButton* newButton =
        addButton(0, 0, "Command3D1", letters("NEW"), QStringLiteral("New design window"));
    connect(newButton, &QToolButton::clicked, this, [] { NewDesignWindow(); });
    QToolButton* item =
        addButton(0, 1, "Command3D2", letters("ITEM"), QStringLiteral("Graphics library"));
    connect(item, &QToolButton::clicked, this, [] { ShowNamedWindow(kGraphicsLibraryName); });
    QToolButton* font = addButton(2, 2, "Command3D14", letters("FONT"), QStringLiteral("Font"));
    connect(font, &QToolButton::clicked, this, &ToolsPalette::chooseFont);
    QToolButton* tables = addButton(3, 3, "Command3D3", picture(PalettePicture::TableGrid),
                                    QStringLiteral("Table maker"));
    connect(tables, &QToolButton::clicked, this, [] { ShowNamedWindow(kTableMakerName); });
    QToolButton* calc = addButton(4, 1, "Command3D4", picture(PalettePicture::Calculator),
                                  QStringLiteral("Calculator"));
    connect(calc, &QToolButton::clicked, this, [] { ShowNamedWindow(kCalculatorName); });
    // The null picture makes addButton leave the icon out, and the button shows its text instead.
    QToolButton* am = addButton(4, 2, "Command3D5", QImage(), QStringLiteral("Adventure player"));
    am->setText(QStringLiteral("AM"));
    am->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(am, &QToolButton::clicked, this, [] { ShowNamedWindow(kAdventurePlayerName); });
    QToolButton* help = addButton(4, 3, "Command3D6", letters("HELP"), QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [] { StartHelp(); });

    // The tools, each at the cell it names.
    for (const ToolType& type : RegisteredTools())
        addTool(type);
    // Has to come before the start tool is selected below: the button goes down only through this
    // signal. That selection also reaches the open design windows, so making the palette puts them
    // back to the start tool.
    connect(&toolSelectionNotifier(), &ToolSelectionNotifier::selected, this,
            &ToolsPalette::showSelected);

    // Load: the start tool is down.
    SelectTool(StartTool());
    place();
}

QToolButton* ToolsPalette::addButton(int row, int column, const QString& name,
                                     const QImage& picture, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setGeometry(column * cellPixels(), row * cellPixels(), cellPixels(), cellPixels());
    // A null picture sets neither an icon nor an icon size.
    if (!picture.isNull()) {
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        b->setIconSize(picture.size());
    }
    b->setToolTip(tip);
    b->setAutoRaise(false);
    // A click leaves the keyboard focus where it was, for example in the design window.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void ToolsPalette::addTool(const ToolType& type)
{
    // A tool without a picture function gets its name in letters.
    const QImage picture =
        type.picture ? type.picture(pictureSize()) : LetteringPicture(type.name, pictureSize());
    QToolButton* b = addButton(type.row, type.column, type.button, picture, type.tip);
    b->setCheckable(true);
    // Read back by toolButton and eventFilter; without it a button could not be matched to its
    // tool.
    b->setProperty(kToolProperty, type.name);
    m_tools->addButton(b);
    // The name is copied into the connection, since type refers to an entry of the registry's
    // list, which may change while the button lives.
    connect(b, &QToolButton::clicked, this, [name = type.name] { SelectTool(name); });
    // Only tools with a part of their own for the right button are watched; on the others a right
    // press goes the usual way.
    if (type.buttonRightPress)
        b->installEventFilter(this);
}

QToolButton* ToolsPalette::toolButton(const QString& toolName) const
{
    for (QAbstractButton* b : m_tools->buttons()) {
        if (b->property(kToolProperty).toString() == toolName)
            return qobject_cast<QToolButton*>(b);
    }
    return nullptr;
}

QToolButton* ToolsPalette::button(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName, Qt::FindDirectChildrenOnly);
}

// setChecked does not emit clicked, so this cannot start SelectTool again. After a click the
// button is already down and nothing is left to do; the call matters when the selection came from
// elsewhere.
void ToolsPalette::showSelected(const QString& toolName)
{
    if (QToolButton* b = toolButton(toolName); b && !b->isChecked())
        b->setChecked(true);
}

void ToolsPalette::place()
{
    // Falls back to the primary screen, and to the origin (0, 0) when there is no screen at all.
    // At 15 twips to the pixel the left edge lies 522 pixels from the screen's.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    move(origin + QPoint(TwipsToPixels(kLeftTwips), 0));
}

void ToolsPalette::chooseFont()
{
    const DrawingState& s = drawingState();
    // Opens with the font and colour now in the drawing state; they are replaced only through
    // ApplyFont, after the dialog is accepted.
    FontChooser chooser(s.Font, s.ForeColor, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    ApplyFont(chooser.chosenFont(), chooser.chosenColor());
}

bool ToolsPalette::eventFilter(QObject* watched, QEvent* event)
{
    // A right press on a tool's button does the tool's part first, then selects it.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // An object without the property gives an empty name.
        const QString name = watched->property(kToolProperty).toString();
        const ToolType* type = FindTool(name);
        // Looked up anew at each press, so a tool that is no longer registered falls through to
        // the normal handling.
        if (type && type->buttonRightPress) {
            type->buttonRightPress();
            // A right press does not check a QToolButton by itself, so it is done here. The button
            // exists, because the name was read from one in the group.
            toolButton(name)->setChecked(true);
            SelectTool(name);
            // The press is used up: the button itself does not get to see it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

QPointer<ToolsPalette>& thePalette()
{
    static QPointer<ToolsPalette> palette;
    return palette;
}

} // namespace

ToolsPalette* toolsPalette()
{
    // The pointer is null before the first call and again after the palette is destroyed, for
    // example along with its parent, and a new one is made then. It is set only when the
    // constructor has returned, so existingToolsPalette still gives nullptr while the palette is
    // being built.
    if (!thePalette())
        thePalette() = new ToolsPalette(mainWindow());
    return thePalette();
}

ToolsPalette* existingToolsPalette()
{
    return thePalette();
}

void SetToolsPaletteEnabled(bool enabled)
{
    // Works on an existing palette only; none is made just to be enabled or disabled.
    if (ToolsPalette* palette = thePalette())
        palette->setEnabled(enabled);
}

} // namespace orvane
