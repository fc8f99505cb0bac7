#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::cli {

/** The words after a command's name, with its options taken out as they are asked for. */
class Arguments
{
public:
    explicit Arguments(QStringList words) : m_words(std::move(words)) {}

    /** True (and taken out) when flag, such as "--events", is present. */
    bool takeFlag(const QString& flag);
    /** The value after option, such as "-n 5"; nothing when absent; error when it has none. */
    std::optional<QString> takeOption(const QString& option, QString* error);
    /** The words that are left, in order. */
    const QStringList& rest() const { return m_words; }

private:
    QStringList m_words;
};

/** Prints "orvane-tool: message" on standard error and gives the failing exit status. */
int Fail(const QString& message);
/** Writes text to standard output as UTF-8. */
void Print(const QString& text);

int RollCommand(Arguments args);
int TableCommand(Arguments args);
int DungeonCommand(Arguments args);
int LinksCommand(Arguments args);

} // namespace orvane::cli
