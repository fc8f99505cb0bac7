/*
 * Builds a dialog that embeds a QFontDialog without its buttons above a colour box and the
 * dialog's own OK and Cancel. Each colour entry carries its QColor as item data: setChosenColor
 * finds an entry by that data and chosenColor reads it back from the current one. Both getters
 * read the widgets directly, so they give the current selection whether or not the dialog was
 * accepted.
 */
#include "tools/font_chooser.h"

#include "common/std_color.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Entry i names StdColor[i], so the order here has to follow that table.
const char* const kColorNames[16] = {"Black", "Navy",    "Green",  "Teal", "Maroon", "Purple",
                                     "Olive", "Silver",  "Gray",   "Blue", "Lime",   "Aqua",
                                     "Red",   "Fuchsia", "Yellow", "White"};

QPixmap swatch(const QColor& color)
{
    QPixmap p(16, 12);
    p.fill(color);
    return p;
}

} // namespace

FontChooser::FontChooser(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent), m_fonts(new QFontDialog(this)), m_colors(new QComboBox(this))
{
    setObjectName(QStringLiteral("CMDialog1"));
    setWindowTitle(QStringLiteral("Font"));
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QFontDialog is a window by default; as a plain widget it can sit in this dialog's layout.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setCurrentFont(font);
    m_colors->setObjectName(QStringLiteral("Color"));
    for (int i = 0; i < 16; ++i) {
        m_colors->addItem(swatch(QColor::fromRgb(StdColor[i])), QLatin1String(kColorNames[i]),
                          QColor::fromRgb(StdColor[i]));
    }
    setChosenColor(color);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("&Color:"), this);
    colorLabel->setBuddy(m_colors);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_colors);
    colorRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    // Changing the window flags hides a widget, so it has to be shown explicitly.
    m_fonts->show();
}

QFont FontChooser::chosenFont() const
{
    return m_fonts->currentFont();
}

QColor FontChooser::chosenColor() const
{
    return m_colors->currentData().value<QColor>();
}

void FontChooser::setChosenColor(const QColor& color)
{
    // findData gives -1 for a colour not listed; the first such colour is appended at index 16,
    // after the table's 0 to 15.
    int at = m_colors->findData(color);
    if (at < 0) {
        // A colour outside the table is offered as it is.
        m_colors->addItem(swatch(color), color.name(), color);
        at = m_colors->count() - 1;
    }
    m_colors->setCurrentIndex(at);
}

} // namespace orvane
