#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace orvane {

/**
 * The Bomb dialog Form8 (not modal): Radius, Fragment Size and Duration (Text3, Text4, Text5)
 * and Random Colors (Check3D1). OK stores them as Rad, Frag, dur and col, in the settings and
 * the profile; Cancel changes nothing.
 */
class BombDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BombDialog(QWidget* parent = nullptr);

    /** The load: the texts and the tick from the settings. */
    void load();
    /** OK: false, with a message and nothing changed, when a value is no 16-bit integer. */
    bool ok();

    QLineEdit* radius() const { return m_radius; }
    QLineEdit* fragment() const { return m_fragment; }
    QLineEdit* duration() const { return m_duration; }
    QCheckBox* randomColors() const { return m_random; }

private:
    QLineEdit* m_radius;
    QLineEdit* m_fragment;
    QLineEdit* m_duration;
    QCheckBox* m_random;
};

/** Shows the bomb dialog, made afresh (its load) when it is not open. */
void ShowBombDialog();

} // namespace orvane
