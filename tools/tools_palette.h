#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

namespace orvane {

struct ToolType;

/**
 * The tools palette Form1, caption "Tools": a 4 x 5 grid of 420-twip buttons, the command
 * buttons and one button for every registered tool at the cell it names, the tool buttons in
 * one exclusive group with the start tool (DRAW) down at load. Placed at the top of the
 * screen, 7830 twips from its left edge.
 */
class ToolsPalette : public QWidget
{
    Q_OBJECT
public:
    explicit ToolsPalette(QWidget* parent = nullptr);

    /** The button of the tool of that name (GroupPush3D...), or nullptr. */
    QToolButton* toolButton(const QString& toolName) const;
    /** The button with that object name (Command3D..., GroupPush3D...). */
    QToolButton* button(const QString& objectName) const;

    /** Places the palette as its load does. */
    void place();

    /** FONT: the font chooser; Cancel changes nothing. */
    void chooseFont();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(int row, int column, const QString& name, const QImage& picture,
                           const QString& tip);
    void addTool(const ToolType& type);
    void showSelected(const QString& toolName);

    QButtonGroup* m_tools;
};

/** The palette, made (parented to the main window) on first use. */
ToolsPalette* toolsPalette();
/** The palette when it has been made, else nullptr. */
ToolsPalette* existingToolsPalette();
/** Enables or disables the palette (the magnifier disables it while it is open). */
void SetToolsPaletteEnabled(bool enabled);

} // namespace orvane
