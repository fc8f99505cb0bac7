#include "cli/tool.h"
#include "common/formula.h"

namespace orvane::cli {

int RollCommand(Arguments args)
{
    QString error;
    if (!args.parse({{QStringLiteral("-n"), true}}, QStringLiteral("roll"), &error))
        return Fail(error);
    const std::optional<QString> times = args.value(QStringLiteral("-n"));
    bool ok = true;
    const int count = times ? times->toInt(&ok) : 1;
    if (!ok || count < 1)
        return Fail(QStringLiteral("-n wants a whole number of 1 or more, not \"%1\"").arg(*times));
    if (args.rest().size() != 1)
        return Fail(QStringLiteral("roll wants one formula, such as 3D6+2"));
    // The formula's first character is its prefix, as a formula cell's "+" is.
    const QString formula = QLatin1Char('+') + args.rest().first();
    // Each value goes out as it is rolled: a large N must not gather in memory first, and a
    // failed write ends the run at once.
    for (int i = 0; i < count; ++i) {
        if (!Print(QString::number(EvaluateFormula(formula)) + QLatin1Char('\n')))
            return FailStandardOutput();
    }
    return 0;
}

} // namespace orvane::cli
