#pragma once

#include "common/prompter.h"

namespace orvane {

/** Message and input boxes as Qt dialogs. */
class QtPrompter : public Prompter
{
public:
    int message(const QString& text, int type, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
};

} // namespace orvane
