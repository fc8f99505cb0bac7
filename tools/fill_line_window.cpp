/*
 * Builds a window with three button groups, for fill style, line width and draw style, and sends
 * each click to the matching Apply function. Button ids carry the choice: the fill group uses the
 * style number itself, the other two a zero-based index. The constructor connects the groups
 * before it clicks the defaults, so these take effect just as a user's click would. The first show
 * puts the window below the tools palette.
 */
#include "tools/fill_line_window.h"

#include "common/object_names.h"
#include "common/twips.h"
#include "tools/fill_pattern.h"
#include "tools/palette_pictures.h"
#include "tools/style_apply.h"
#include "tools/tools_palette.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace orvane {

namespace {

constexpr int kFrameTop = 16; // room for a frame's caption, in pixels
constexpr int kOptionRow = 17;

// inside is the room for the contents; the box adds 8 pixels of width and 22 of height, so 72 x
// 102 becomes 80 x 124.
QGroupBox* frame(QWidget* parent, const QString& caption, QSize inside)
{
    auto* box = new QGroupBox(caption, parent);
    box->setFixedSize(inside + QSize(8, kFrameTop + 6));
    return box;
}

} // namespace

const QList<FillStyleButton>& FillStyleButtons()
{
    static const QList<FillStyleButton> table = {
        {"GroupPush3D11", 30, 0, 915, 255, FillSolid},
        {"GroupPush3D13", 30, 240, 315, 315, FillDiagonalCross},
        {"GroupPush3D17", 330, 240, 315, 315, FillCross},
        {"GroupPush3D12", 630, 240, 315, 315, FillVertical},
        {"GroupPush3D16", 30, 540, 315, 315, FillHorizontal},
        {"GroupPush3D15", 330, 540, 315, 315, FillDownwardDiagonal},
        {"GroupPush3D14", 630, 540, 315, 315, FillUpwardDiagonal},
    };
    return table;
}

FillLineWindow::FillLineWindow(QWidget* parent)
    : QWidget(parent, kPaletteFlags), m_fill(new QButtonGroup(this)),
      m_widths(new QButtonGroup(this)), m_styles(new QButtonGroup(this))
{
    setObjectName(kFillLineWindowName);
    setWindowTitle(QStringLiteral("Fill/Line"));

    QGroupBox* fills = frame(this, QStringLiteral("Fill Styles"), TwipsRect(0, 0, 975, 885).size());
    for (const FillStyleButton& b : FillStyleButtons()) {
        auto* button = new QToolButton(fills);
        button->setObjectName(QLatin1String(b.name));
        button->setProperty("FillStyle", b.style);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        const QRect r = TwipsRect(b.leftTwips, b.topTwips, b.widthTwips, b.heightTwips);
        // Table positions count from the frame's inner corner, so they are shifted past the border
        // and the caption.
        button->setGeometry(r.translated(4, kFrameTop));
        const QSize icon = r.size() - QSize(8, 8);
        button->setIcon(QIcon(QPixmap::fromImage(FillStylePicture(b.style, icon))));
        button->setIconSize(icon);
        // With the style number as id, idClicked hands ApplyFillStyle() the style directly,
        // whatever the table order.
        m_fill->addButton(button, b.style);
    }
    connect(m_fill, &QButtonGroup::idClicked, this, [](int style) { ApplyFillStyle(style); });

    // Row k gets id k and sits at kFrameTop + k * kOptionRow: for k = 2 that is y = 50. With
    // widths set, its sample is a line of width 3 in style 0, otherwise one of width 1 in style 2.
    const auto options = [this](QGroupBox* box, QButtonGroup* group, const char* name, int count,
                                bool widths) {
        for (int k = 0; k < count; ++k) {
            auto* option = new QRadioButton(box);
            option->setObjectName(QLatin1String(name));
            option->setProperty("Index", k);
            option->setGeometry(6, kFrameTop + k * kOptionRow, 20, kOptionRow);
            group->addButton(option, k);
            auto* sample = new QLabel(box);
            sample->setPixmap(QPixmap::fromImage(
                SampleLinePicture(widths ? k + 1 : 1, widths ? 0 : k, QSize(44, kOptionRow))));
            sample->setGeometry(26, kFrameTop + k * kOptionRow, 44, kOptionRow);
        }
    };
    QGroupBox* widths = frame(this, QStringLiteral("Line Width"), QSize(72, 6 * kOptionRow));
    options(widths, m_widths, "Option3D1", 6, true);
    // k is one less than the width drawn beside the option: the first one passes 0.
    connect(m_widths, &QButtonGroup::idClicked, this, [](int k) { ApplyLineWidth(k); });
    QGroupBox* styles = frame(this, QStringLiteral("Draw Styles"), QSize(72, 5 * kOptionRow));
    options(styles, m_styles, "Option3D2", 5, false);
    connect(m_styles, &QButtonGroup::idClicked, this, [](int k) { ApplyDrawStyle(k); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(fills, 0, Qt::AlignTop);
    layout->addWidget(widths, 0, Qt::AlignTop);
    layout->addWidget(styles, 0, Qt::AlignTop);
    setFixedSize(sizeHint());

    // Load: solid fill, width 1, solid line, each with the effect of choosing it.
    fillStyleButton(QStringLiteral("GroupPush3D11"))->click();
    // click() emits idClicked, which setChecked() would not, so the handlers connected above run.
    lineWidthOption(0)->click();
    drawStyleOption(0)->click();
}

QToolButton* FillLineWindow::fillStyleButton(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// element is the zero-based id; one that is not in the group gives nullptr.
QRadioButton* FillLineWindow::lineWidthOption(int element) const
{
    return qobject_cast<QRadioButton*>(m_widths->button(element));
}

QRadioButton* FillLineWindow::drawStyleOption(int element) const
{
    return qobject_cast<QRadioButton*>(m_styles->button(element));
}

void FillLineWindow::place()
{
    // Directly below the tools palette, with its left edge.
    if (ToolsPalette* palette = existingToolsPalette()) {
        const QRect at = palette->frameGeometry();
        // QRect::bottom() is top + height - 1, so the + 1 reaches the first row under the
        // palette's frame.
        move(at.left(), at.bottom() + 1);
    }
}

void FillLineWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    place();
    // Places the window a second time after 100 ms, following the palette if it has moved
    // meanwhile. Later shows leave the position alone.
    QTimer::singleShot(100, this, &FillLineWindow::place);
}

} // namespace orvane
