#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;
class QToolButton;

namespace orvane {

/** One fill-style button of the Fill/Line window. */
struct FillStyleButton
{
    const char* name;
    int leftTwips;
    int topTwips;
    int widthTwips;
    int heightTwips;
    int style;
};

/** The seven fill-style buttons, in the order of the window's table. */
const QList<FillStyleButton>& FillStyleButtons();

/**
 * The Fill/Line window Form7: fill styles (group buttons with their patterns), line widths 1 to
 * 6 (Option3D1) and draw styles 0 to 4 (Option3D2). Placed below the tools palette with the same
 * left edge.
 */
class FillLineWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FillLineWindow(QWidget* parent = nullptr);

    QToolButton* fillStyleButton(const QString& name) const;
    /** Option3D1(element) and Option3D2(element). */
    QRadioButton* lineWidthOption(int element) const;
    QRadioButton* drawStyleOption(int element) const;

    void place();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_fill;
    QButtonGroup* m_widths;
    QButtonGroup* m_styles;
    bool m_placed = false;
};

} // namespace orvane
