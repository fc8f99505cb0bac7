/*
 * Shows a small palette whose mouse presses set the two shared drawing colours. Swatches are plain
 * labels that hold their colour in their own palette, which presses read back. The window filters
 * the events of the fixed and user labels: a press goes to swatchPressed, which applies the colour
 * and updates the matching indicator label, while a double click on a user label opens the colour
 * dialog.
 */
#include "tools/colors_window.h"

#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/twips.h"
#include "tools/palette_pictures.h"
#include "tools/style_apply.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace orvane {

namespace {

constexpr int kWidthTwips = 3525;
constexpr int kHeightTwips = 690;
constexpr int kTopTwips = 5595;
constexpr int kSwatchTwips = 315;
constexpr int kPaletteLeftTwips = 7830;

// The label's palette is the swatch's colour store; SwatchColor reads the same Window role, so the
// two must change together.
void setSwatchColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
}

QLabel* makeSwatch(QWidget* parent, const char* name, int index, const QRect& twips,
                   const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("Index", index);
    // Without this the label would not paint its own Window colour, and the swatch would show its
    // parent's background.
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    setSwatchColor(label, color);
    return label;
}

} // namespace

const QList<Swatch>& FixedSwatches()
{
    static const QList<Swatch> table = {
        {0, 780, 30, 0xffffffffu},    {16, 1080, 30, 0xffc0c0c0u},  {20, 1380, 30, 0xffffff80u},
        {37, 1680, 30, 0xff00ff00u},  {25, 1980, 30, 0xff800000u},  {38, 2280, 30, 0xff00ffffu},
        {31, 2580, 30, 0xff800080u},  {30, 2880, 30, 0xff000080u},  {33, 780, 330, 0xff000000u},
        {32, 1080, 330, 0xff808080u}, {36, 1380, 330, 0xffffff00u}, {28, 1680, 330, 0xff008000u},
        {34, 1980, 330, 0xffff0000u}, {29, 2280, 330, 0xff008080u}, {40, 2580, 330, 0xffff00ffu},
        {39, 2880, 330, 0xff0000ffu},
    };
    return table;
}

QColor SwatchColor(const QLabel* swatch)
{
    return swatch->palette().color(QPalette::Window);
}

ColorsWindow::ColorsWindow(QWidget* parent) : QWidget(parent, kPaletteFlags)
{
    setObjectName(kColorsWindowName);
    setWindowTitle(QStringLiteral("Colors"));
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));

    m_label2 = makeSwatch(this, "Label2", -1, QRect(60, 30, 675, 615), drawingState().AltColor);
    // Load: the drawing colour swatch is black.
    m_label3 = makeSwatch(this, "Label3", -1, QRect(180, 150, 435, 375), QColor(Qt::black));
    // Label3 lies inside Label2 (180 to 615 twips across, within 60 to 735), so it has to be on
    // top to be seen.
    m_label3->raise();
    for (const Swatch& s : FixedSwatches()) {
        m_fixed.append(makeSwatch(this, "Label1", s.element,
                                  QRect(s.leftTwips, s.topTwips, kSwatchTwips, kSwatchTwips),
                                  QColor::fromRgb(s.color)));
    }
    const QColor labelDefault = palette().color(QPalette::Window);
    for (int i = 0; i < 2; ++i) {
        m_user.append(makeSwatch(this, "Label4", i,
                                 QRect(3180, i == 0 ? 30 : 330, kSwatchTwips, kSwatchTwips),
                                 labelDefault));
    }
    // Labels send no signal for a plain press, so the window watches them. Label2 and Label3 are
    // left out: they display the current colours and cannot be picked from.
    for (QLabel* l : m_fixed)
        l->installEventFilter(this);
    for (QLabel* l : m_user)
        l->installEventFilter(this);
}

// Element numbers have gaps and do not follow the list order (the second swatch is 16), so the
// Index property is searched rather than the list indexed.
QLabel* ColorsWindow::fixedSwatch(int element) const
{
    for (QLabel* l : m_fixed) {
        if (l->property("Index").toInt() == element)
            return l;
    }
    return nullptr;
}

QLabel* ColorsWindow::userSwatch(int element) const
{
    return element >= 0 && element < m_user.size() ? m_user[element] : nullptr;
}

// Every button except the left sets the alternate colour. The second argument of ApplyDrawColor is
// true for a fixed swatch and false for a user one. Label3 is refreshed from the shared state
// after the call, so it shows the colour in force there.
void ColorsWindow::swatchPressed(QLabel* swatch, Qt::MouseButton button)
{
    const QColor color = SwatchColor(swatch);
    if (button == Qt::LeftButton) {
        ApplyDrawColor(color, !m_user.contains(swatch));
        setSwatchColor(m_label3, drawingState().DrawColor);
    } else {
        setSwatchColor(m_label2, color);
        ApplyAltColor(color);
    }
}

// The first press of the double click has already applied the swatch's old colour; a colour chosen
// here changes just the swatch until it is pressed again.
void ColorsWindow::userSwatchDoubleClicked(QLabel* swatch)
{
    QColorDialog dialog(SwatchColor(swatch), this);
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    // Cancel leaves the dialog's colour as it was given, so the swatch keeps its colour.
    if (dialog.exec() == QDialog::Accepted)
        setSwatchColor(swatch, dialog.selectedColor());
}

void ColorsWindow::place()
{
    // The Fill/Line window sits below the tools palette with its left edge; this one to its left.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    const int fillLineLeft = TwipsToPixels(kPaletteLeftTwips);
    const int frameWidth = frameGeometry().width();
    // Subtracting the frame width puts this window's right edge at fillLineLeft; origin keeps the
    // offset relative to the window's own screen.
    move(origin + QPoint(fillLineLeft - frameWidth, TwipsToPixels(kTopTwips)));
}

void ColorsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    // Later shows skip the placing, so a window the user has moved is not pulled back when it is
    // hidden and shown again.
    m_placed = true;
    place();
    // The frame's width is known once the window manager has framed the window.
    QTimer::singleShot(100, this, &ColorsWindow::place);
}

bool ColorsWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseButtonPress) {
        swatchPressed(label, static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    // A double click on a fixed swatch is not handled here; it goes on to the base class.
    if (label && event->type() == QEvent::MouseButtonDblClick && m_user.contains(label)) {
        userSwatchDoubleClicked(label);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
