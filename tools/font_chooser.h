#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

namespace orvane {

/**
 * The font chooser: family, size, bold, italic, strikethrough and underline (the platform's
 * font dialog) with a colour beside them. Modal, as the common dialog is.
 */
class FontChooser : public QDialog
{
    Q_OBJECT
public:
    FontChooser(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QFont chosenFont() const;
    QColor chosenColor() const;
    void setChosenColor(const QColor& color);
    QFontDialog* fontDialog() const { return m_fonts; }

private:
    QFontDialog* m_fonts;
    QComboBox* m_colors;
};

} // namespace orvane
