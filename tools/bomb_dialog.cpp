/*
 * Lets the user edit the settings behind the bomb spray in one window that is reused while it
 * stays open. The constructor builds the fields and ends by loading the settings into them; OK
 * converts the texts, stores the results in the shared settings, then writes them to the profile.
 * The tool reads those shared settings at each press, so new values apply from the next press on.
 */
#include "tools/bomb_dialog.h"

#include "common/number_text.h"
#include "common/object_names.h"
#include "common/profile.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "design/design_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace orvane {

namespace {

const QString kInvalidValue = QStringLiteral("You have entered an invalid Value");

// The group box is a child of parent and the edit a child of the box, so Qt deletes both with the
// dialog; the returned pointer is for access, not ownership.
QLineEdit* framed(QWidget* parent, QVBoxLayout* layout, const QString& caption, const char* name)
{
    auto* box = new QGroupBox(caption, parent);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    auto* inside = new QVBoxLayout(box);
    inside->addWidget(edit);
    layout->addWidget(box);
    return edit;
}

} // namespace

BombDialog::BombDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(kBombDialogName);
    setWindowTitle(QStringLiteral("Bomb"));
    auto* layout = new QVBoxLayout(this);
    m_radius = framed(this, layout, QStringLiteral("Radius"), "Text3");
    m_fragment = framed(this, layout, QStringLiteral("Fragment Size"), "Text4");
    m_duration = framed(this, layout, QStringLiteral("Duration"), "Text5");
    m_random = new QCheckBox(QStringLiteral("Random Colors"), this);
    m_random->setObjectName(QStringLiteral("Check3D1"));
    layout->addWidget(m_random);

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A refused value leaves the dialog open with its texts as typed, ready to be corrected.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (ok())
            close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // Must stay last: load writes to the four widgets made above.
    load();
}

void BombDialog::load()
{
    const Settings& s = settings();
    m_radius->setText(NumberText(s.Rad));
    m_fragment->setText(NumberText(s.Frag));
    m_duration->setText(NumberText(s.dur));
    m_random->setChecked(s.col == -1);
}

bool BombDialog::ok()
{
    // All three texts are converted before the first store. With 10, 20 and 40000 the third
    // exceeds 32767, so Rad and Frag keep their old values too.
    const std::array<std::optional<qint16>, 3> values = {
        ToInteger(ParseNumber(m_radius->text())), ToInteger(ParseNumber(m_fragment->text())),
        ToInteger(ParseNumber(m_duration->text()))};
    for (const auto& v : values) {
        // Beyond 16 bits the value cannot be kept: say so and change nothing.
        if (!v) {
            ShowMessage(kInvalidValue, MsgCritical);
            return false;
        }
    }
    Settings& s = settings();
    s.Rad = *values[0];
    s.Frag = *values[1];
    s.dur = *values[2];
    s.col = m_random->isChecked() ? -1 : 0;
    WriteSetting(QStringLiteral("Rad"), s.Rad);
    WriteSetting(QStringLiteral("Frag"), s.Frag);
    WriteSetting(QStringLiteral("dur"), s.dur);
    WriteSetting(QStringLiteral("col"), s.col);
    return true;
}

void ShowBombDialog()
{
    // Closing deletes the dialog, and the QPointer then becomes null by itself, so the next call
    // builds a new one. A plain static pointer would be left dangling.
    static QPointer<BombDialog> dialog;
    if (!dialog) {
        QMdiArea* area = designArea();
        dialog = new BombDialog(area ? area->window() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // For a dialog already open this just brings it to the front; load does not run again, so text
    // typed but not yet confirmed survives.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace orvane
