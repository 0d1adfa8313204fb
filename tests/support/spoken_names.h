#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace zq::test {

/// Empty, blank, or holding an icon font's private-use code point, which a screen reader cannot speak.
inline bool unspeakable(const QString& name)
{
    if (name.trimmed().isEmpty())
        return true;
    return std::any_of(
        name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
}

/// A name in English where the interface is Russian: Latin letters only, unless it is one of the names
/// that read the same in every language.
inline bool englishName(const QString& name)
{
    static const QStringList same { QStringLiteral("FEN"), QStringLiteral("PGN"), QStringLiteral("Base"),
        QStringLiteral("Elo") };
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // A colour ("#E8E4DD") or a web address reads the same in every language.
    const bool code
        = name.startsWith(QLatin1Char('#')) || (name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char(' ')));
    return !code && !same.contains(name) && name.contains(word) && !name.contains(cyrillic);
}

} // namespace zq::test
