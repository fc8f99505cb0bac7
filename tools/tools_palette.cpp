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

int cellPixels()
{
    return TwipsToPixels(kCellTwips);
}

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
    m_tools->setExclusive(true);

    const QSize cell(cellPixels(), cellPixels());
    const QSize inside = cell - QSize(4, 4);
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
    addTool(0, 2, kStampToolButtonName, ToolKind::Stamp, letters("STAMP"), QStringLiteral("Stamp"));
    addTool(0, 3, "GroupPush3D1", ToolKind::Draw, letters("DRAW"), QStringLiteral("Draw"));
    addTool(1, 0, "GroupPush3D7", ToolKind::LineMake, letters("LINE MAKE"), QStringLiteral("Line"));
    addTool(1, 1, "GroupPush3D2", ToolKind::Erase, letters("ERASE"), QStringLiteral("Erase"));
    addTool(1, 2, "GroupPush3D10", ToolKind::Copy, letters("COPY"), QStringLiteral("Copy"));
    addTool(1, 3, "GroupPush3D3", ToolKind::CutOut, letters("CUT OUT"), QStringLiteral("Cut out"));
    addTool(2, 0, "GroupPush3D8", ToolKind::Box, letters("BOX"), QStringLiteral("Box"));
    addTool(2, 1, "GroupPush3D5", ToolKind::Letter, letters("LETTER"), QStringLiteral("Letter"));
    QToolButton* font = addButton(2, 2, "Command3D14", letters("FONT"), QStringLiteral("Font"));
    connect(font, &QToolButton::clicked, this, &ToolsPalette::chooseFont);
    addTool(2, 3, "GroupPush3D9", ToolKind::Circle, letters("CIRCLE"), QStringLiteral("Circle"));
    addTool(3, 0, "GroupPush3D4", ToolKind::Fill, letters("FILL"), QStringLiteral("Fill"));
    addTool(3, 1, "GroupPush3D11", ToolKind::Bomb, letters("BOMB"), QStringLiteral("Bomb"));
    addTool(3, 2, "GroupPush3D18", ToolKind::Magnifier, picture(PalettePicture::Magnifier),
            QStringLiteral("Magnifier"));
    QToolButton* tables = addButton(3, 3, "Command3D3", picture(PalettePicture::TableGrid),
                                    QStringLiteral("Table maker"));
    connect(tables, &QToolButton::clicked, this, [] { ShowNamedWindow(kTableMakerName); });
    addTool(4, 0, "GroupPush3D12", ToolKind::EventArea, picture(PalettePicture::EventFrame),
            QStringLiteral("Event area"));
    QToolButton* calc = addButton(4, 1, "Command3D4", picture(PalettePicture::Calculator),
                                  QStringLiteral("Calculator"));
    connect(calc, &QToolButton::clicked, this, [] { ShowNamedWindow(kCalculatorName); });
    QToolButton* am = addButton(4, 2, "Command3D5", QImage(), QStringLiteral("Adventure player"));
    am->setText(QStringLiteral("AM"));
    am->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(am, &QToolButton::clicked, this, [] { ShowNamedWindow(kAdventurePlayerName); });
    QToolButton* help = addButton(4, 3, "Command3D6", letters("HELP"), QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [] { StartHelp(); });

    // A right press on BOMB shows the bomb dialog first.
    toolButton(ToolKind::Bomb)->installEventFilter(this);
    connect(&toolSelectionNotifier(), &ToolSelectionNotifier::selected, this,
            &ToolsPalette::showSelected);

    // Load: DRAW is down.
    SelectTool(ToolKind::Draw);
    place();
}

QToolButton* ToolsPalette::addButton(int row, int column, const QString& name,
                                     const QImage& picture, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setGeometry(column * cellPixels(), row * cellPixels(), cellPixels(), cellPixels());
    if (!picture.isNull()) {
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        b->setIconSize(picture.size());
    }
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void ToolsPalette::addTool(int row, int column, const QString& name, ToolKind kind,
                           const QImage& picture, const QString& tip)
{
    QToolButton* b = addButton(row, column, name, picture, tip);
    b->setCheckable(true);
    b->setProperty("Tool", int(kind));
    m_tools->addButton(b, int(kind));
    connect(b, &QToolButton::clicked, this, [kind] { SelectTool(kind); });
}

QToolButton* ToolsPalette::toolButton(ToolKind kind) const
{
    return qobject_cast<QToolButton*>(m_tools->button(int(kind)));
}

QToolButton* ToolsPalette::button(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName, Qt::FindDirectChildrenOnly);
}

void ToolsPalette::showSelected(ToolKind kind)
{
    if (QToolButton* b = toolButton(kind); b && !b->isChecked())
        b->setChecked(true);
}

void ToolsPalette::place()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    move(origin + QPoint(TwipsToPixels(kLeftTwips), 0));
}

void ToolsPalette::chooseFont()
{
    const DrawingState& s = drawingState();
    FontChooser chooser(s.Font, s.ForeColor, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    ApplyFont(chooser.chosenFont(), chooser.chosenColor());
}

bool ToolsPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == toolButton(ToolKind::Bomb) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowNamedWindow(kBombDialogName);
        toolButton(ToolKind::Bomb)->setChecked(true);
        SelectTool(ToolKind::Bomb);
        return true;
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
    if (ToolsPalette* palette = thePalette())
        palette->setEnabled(enabled);
}

} // namespace orvane
