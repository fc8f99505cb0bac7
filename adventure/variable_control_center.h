#pragma once

#include <QWidget>

class QListWidget;
class QStackedLayout;

namespace orvane {

/**
 * The "Variable Control Center" Form42: the variables of the catalogue in List1 and, on the
 * value panel Picture1 that covers the window, the selected variable's values in List2.
 */
class VariableControlCenter : public QWidget
{
    Q_OBJECT
public:
    /** Opens the window: both lists 3660 twips wide, List1 filled from the catalogue. */
    explicit VariableControlCenter(QWidget* parent = nullptr);

    /** "Add Variable": asks for a name and a description and appends the variable. */
    void addVariable();
    /** "Edit Variable": shows the selected variable's values on the value panel. */
    void editVariable();
    /** "Remove": takes the selected variable out of the catalogue; its value file stays. */
    void removeVariable();
    /** "Add To List": asks for a value and appends it to the selected variable's values. */
    void addValue();
    /** The value panel's "Remove": takes every value equal to the selected one out. */
    void removeValue();
    /** "Done": hides the value panel. */
    void hideValues();
    /** "Exit": closes the window. */
    void exit();

    bool valuesShown() const;

private:
    /** The name selected in List1, or an empty text. */
    QString selectedVariable() const;
    void fillVariables();

    QListWidget* m_variables;
    QListWidget* m_values;
    QWidget* m_panel;
    QStackedLayout* m_pages;
};

} // namespace orvane
