#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::cli {

/** One option of a command: "--name" or "-n", with a value or without. */
struct Option
{
    QString name;
    bool takesValue = false;
};

/**
 * The words after a command's name, split into its options and the other words as people type
 * them: "--width 20" and "--width=20", "-n 3" and "-n3", anywhere among the words; "--" ends the
 * options, and "-" alone is a word (standard input or output). A later value of an option
 * replaces an earlier one.
 */
class Arguments
{
public:
    explicit Arguments(QStringList words) : m_words(std::move(words)) {}

    /**
     * Takes the options out of the words; false with error naming an unknown option, an option
     * without its value or a flag given one. command names the command in the message.
     */
    bool parse(const QList<Option>& options, const QString& command, QString* error);

    /** True when flag was given. */
    bool has(const QString& flag) const { return m_values.contains(flag); }
    /** The value of option, or nothing when it was not given. */
    std::optional<QString> value(const QString& option) const;
    /** The words that are no options, in order. */
    const QStringList& rest() const { return m_words; }

private:
    QStringList m_words;
    QHash<QString, QString> m_values;
};

} // namespace orvane::cli
