#include "common/dialog_exchange.h"

namespace orvane {

DialogExchange& DialogExchange::instance()
{
    static DialogExchange exchange;
    return exchange;
}

void DialogExchange::answer(qint16 state)
{
    State = state;
    emit answered();
}

} // namespace orvane
