#include "cli/tool.h"

#include <cstdio>

namespace orvane::cli {

bool Arguments::takeFlag(const QString& flag)
{
    return m_words.removeAll(flag) > 0;
}

std::optional<QString> Arguments::takeOption(const QString& option, QString* error)
{
    const qsizetype at = m_words.indexOf(option);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= m_words.size()) {
        *error = option + QStringLiteral(" needs a value");
        return std::nullopt;
    }
    const QString value = m_words.at(at + 1);
    m_words.remove(at, 2);
    return value;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "orvane-tool: %s\n", message.toLocal8Bit().constData());
    return 1;
}

void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace orvane::cli
