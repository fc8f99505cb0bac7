#pragma once

#include "common/prompter.h"

#include <QPointer>

class QMessageBox;
class QWidget;

namespace orvane {

/** Message and input boxes as Qt dialogs. */
class QtPrompter : public Prompter
{
public:
    ~QtPrompter() override;
    int message(const QString& text, int type, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    /** A box shown without taking the keyboard, gone at OK or at the next key, which it lets
     * through; a new notice takes the place of the one shown. */
    void notice(const QString& text, int type, const QString& title) override;

private:
    QPointer<QMessageBox> m_notice;
    QPointer<QWidget> m_typist; ///< where the keys after the notice go
};

} // namespace orvane
