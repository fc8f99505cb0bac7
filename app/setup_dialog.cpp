/*
 * The dialog copies the six program-wide settings into text boxes when it is shown and takes them
 * back only through OK. On OK the typed texts are parsed and checked as a whole. One bad value
 * leaves the settings, the stored profile and the canvases untouched and keeps the dialog open.
 * When all pass, the shared Settings object is changed first, then the values are written to the
 * profile, and last the open design windows are resized from it.
 */
#include "app/setup_dialog.h"

#include "common/number_text.h"
#include "common/object_names.h"
#include "common/profile.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "design/design_window.h"
#include "design/design_windows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace orvane {

namespace {

// Gives the box its object name, by which the widget report can find it. The constructor calls
// this from its initialiser list, so the boxes exist before the layouts are built.
QLineEdit* makeBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The group takes ownership of the layout, and the widgets in it become the group's children, so
// nothing here is deleted by hand.
QGroupBox* frame(const QString& caption, QLayout* content, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setLayout(content);
    return group;
}

QLayout* single(QWidget* w)
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(w);
    return layout;
}

} // namespace

SetupDialog::SetupDialog(QWidget* parent)
    : QDialog(parent), m_width(makeBox("Text1", this)), m_height(makeBox("Text2", this)),
      m_offset(makeBox("Text3", this)), m_spacing(makeBox("Text4", this)),
      m_steps(makeBox("Text5", this)), m_printerScale(makeBox("Text6", this))
{
    setObjectName(kSetupDialogName);
    setWindowTitle(QStringLiteral("Setup"));
    setModal(false);

    auto* page = new QFormLayout;
    page->addRow(QStringLiteral("Width"), m_width);
    page->addRow(QStringLiteral("Height"), m_height);

    auto* scaling = new QVBoxLayout;
    scaling->addWidget(m_printerScale);
    scaling->addWidget(new QLabel(QStringLiteral("1 = 100%"), this));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, &SetupDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SetupDialog::reject);

    auto* grid = new QGridLayout(this);
    // This frame spans rows 0 and 1, to stand beside the offset and spacing frames; the scaling
    // frame below shares row 2 with the steps.
    grid->addWidget(frame(QStringLiteral("Page Size In Inches"), page, this), 0, 0, 2, 1);
    grid->addWidget(frame(QStringLiteral("Grid Off Set In Pixels"), single(m_offset), this), 0, 1);
    grid->addWidget(frame(QStringLiteral("Grid Spacing In Pixels"), single(m_spacing), this), 1, 1);
    grid->addWidget(frame(QStringLiteral("Grid Steps In Pixels"), single(m_steps), this), 2, 1);
    grid->addWidget(frame(QStringLiteral("Printer Scaling %"), scaling, this), 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

// Refilling here and not in the constructor means that text left behind by Cancel is replaced by
// the current settings at the next showing.
void SetupDialog::showEvent(QShowEvent* event)
{
    const Settings& s = settings();
    m_width->setText(NumberText(s.WID));
    m_height->setText(NumberText(s.HEI));
    m_offset->setText(NumberText(s.OFF));
    m_spacing->setText(NumberText(s.GRIDS));
    m_steps->setText(NumberText(s.ste));
    m_printerScale->setText(NumberText(s.PSCA));
    QDialog::showEvent(event);
}

void SetupDialog::accept()
{
    struct Check
    {
        QLineEdit* box;
        double low;
        bool lowIncluded;
        double high;
        double value = 0;
    };
    // The rows must keep this order, because the values are read back below by index 0 to 4. The
    // upper limit is always allowed, the lower one only where lowIncluded is true: a width of 21
    // passes and 0 fails, while an offset of -8 passes.
    Check checks[] = {
        {m_width, 0, false, 21},   {m_height, 0, false, 21}, {m_offset, -8, true, 30},
        {m_spacing, 0, false, 40}, {m_steps, 0, false, 80},
    };
    bool invalid = false;
    for (Check& c : checks) {
        c.value = ParseNumber(c.box->text());
        const bool aboveLow = c.lowIncluded ? c.value >= c.low : c.value > c.low;
        if (!aboveLow || c.value > c.high)
            invalid = true;
    }
    // The scale is taken as typed, but it must fit a single.
    const double scale = ParseNumber(m_printerScale->text());
    // Compared as a double, since converting a value beyond the float range to float is undefined.
    if (std::abs(scale) > std::numeric_limits<float>::max())
        invalid = true;
    if (invalid) {
        ShowMessage(QStringLiteral("You have entered an invalid Value"), MsgCritical);
        // Leaving without QDialog::accept() keeps the dialog open with the typed texts, so they
        // can be corrected.
        return;
    }

    Settings& s = settings();
    s.WID = static_cast<float>(checks[0].value);
    s.HEI = static_cast<float>(checks[1].value);
    s.OFF = static_cast<float>(checks[2].value);
    s.GRIDS = static_cast<float>(checks[3].value);
    s.ste = static_cast<float>(checks[4].value);
    s.PSCA = static_cast<float>(scale);

    WriteSetting(QStringLiteral("WID"), s.WID);
    WriteSetting(QStringLiteral("HEI"), s.HEI);
    WriteSetting(QStringLiteral("GRIDS"), s.GRIDS);
    WriteSetting(QStringLiteral("OFF"), s.OFF);
    WriteSetting(QStringLiteral("ste"), s.ste);
    WriteSetting(QStringLiteral("PSCA"), s.PSCA);

    // The open windows do not follow the settings by themselves here, so each is given the new
    // page size.
    for (DesignWindow* w : openDesignWindows())
        w->setCanvasSizeInches(s.WID, s.HEI);
    QDialog::accept();
}

} // namespace orvane
