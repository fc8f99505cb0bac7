/*
 * Splits a command line into option values and plain words. parse must succeed before rest is free
 * of options, and it should run once: it drops the "--", so a second run could take later words
 * for options. Option names are matched with their dashes.
 */
#include "cli/arguments.h"

#include <algorithm>

namespace orvane::cli {

bool Arguments::parse(const QList<Option>& options, const QString& command, QString* error)
{
    QStringList words;
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        const QString& word = m_words.at(i);
        if (word == QLatin1String("--")) {
            words += m_words.mid(i + 1);
            break;
        }
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            words.append(word);
            continue;
        }
        // "--name=value", or "-nVALUE" for a one-letter option.
        const bool longForm = word.startsWith(QLatin1String("--"));
        // "-n3" splits after two characters into "-n" and "3", so short flags cannot be joined:
        // "-ab" is "-a" with the value "b". "--width=" gives an empty value.
        const qsizetype nameEnd = longForm ? word.indexOf(QLatin1Char('=')) : 2;
        const QString name = nameEnd < 0 ? word : word.left(nameEnd);
        const std::optional<QString> attached =
            nameEnd < 0 || nameEnd >= word.size()
                ? std::nullopt
                : std::optional<QString>(word.mid(nameEnd + (longForm ? 1 : 0)));
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const Option& o) { return o.name == name; });
        if (option == options.end()) {
            *error =
                QStringLiteral("unknown option \"%1\"; orvane-tool %2 --help lists the options")
                    .arg(longForm ? name : word, command);
            return false;
        }
        if (!option->takesValue) {
            if (attached) {
                *error = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            // A flag is stored with an empty string, so has is the way to ask for it.
            m_values.insert(name, QString());
        } else if (attached) {
            m_values.insert(name, *attached);
        } else if (i + 1 < m_words.size()) {
            // The next word is taken as it stands, even with a leading dash, so "-n -5" works.
            m_values.insert(name, m_words.at(++i));
        } else {
            *error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
    }
    m_words = words;
    return true;
}

std::optional<QString> Arguments::value(const QString& option) const
{
    const auto it = m_values.constFind(option);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace orvane::cli
