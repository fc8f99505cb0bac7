#pragma once

#include <QDialog>

class QLineEdit;

namespace orvane {

/** The Setup dialog "Form4": page size, grid offset, spacing and steps, printer scaling. */
class SetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SetupDialog(QWidget* parent = nullptr);

public slots:
    /** "OK": checks the five ranges, then stores the six values and resizes every canvas. */
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_offset;
    QLineEdit* m_spacing;
    QLineEdit* m_steps;
    QLineEdit* m_printerScale;
};

} // namespace orvane
