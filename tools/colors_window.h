#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;

namespace orvane {

/** One fixed swatch of the Colors window: its element number, place and colour. */
struct Swatch
{
    int element;
    int leftTwips;
    int topTwips;
    QRgb color;
};

/** The 16 fixed swatches Label1, top row then bottom row. */
const QList<Swatch>& FixedSwatches();

/**
 * The Colors window Form6: a left press on a swatch sets DrawColor (Label3), a right press
 * AltColor (Label2); the two user swatches Label4 take a colour from the colour dialog on a
 * double click.
 */
class ColorsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ColorsWindow(QWidget* parent = nullptr);

    QLabel* drawColorSwatch() const { return m_label3; }
    QLabel* altColorSwatch() const { return m_label2; }
    /** Label1(element), or nullptr. */
    QLabel* fixedSwatch(int element) const;
    QLabel* userSwatch(int element) const;

    /** A press on a swatch with button (fixed: Label1, else Label4). */
    void swatchPressed(QLabel* swatch, Qt::MouseButton button);
    /** A double click on a user swatch: the colour dialog. */
    void userSwatchDoubleClicked(QLabel* swatch);

    /** Places the window: top 5595 twips, directly left of the Fill/Line window. */
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label2;
    QLabel* m_label3;
    QList<QLabel*> m_fixed;
    QList<QLabel*> m_user;
    bool m_placed = false;
};

/** Back colour of a swatch label. */
QColor SwatchColor(const QLabel* swatch);

} // namespace orvane
