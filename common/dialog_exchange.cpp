/*
 * Keeps the one record that a dialog and its waiting caller share; an answer is stored before it
 * is signalled, so listeners read the new state.
 */
#include "common/dialog_exchange.h"

namespace orvane {

DialogExchange& DialogExchange::instance()
{
    static DialogExchange exchange;
    return exchange;
}

void DialogExchange::reset()
{
    State = ExchangeCancel;
    Text.clear();
    Directory.clear();
    Target.clear();
    Prompt.clear();
    Choice1.clear();
    Choice2.clear();
    MakeModule = 0;
}

void DialogExchange::answer(qint16 state)
{
    State = state;
    emit answered();
}

} // namespace orvane
