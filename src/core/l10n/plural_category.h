#pragma once

#include <QString>

namespace zq {

/// The plural categories a language's count texts choose between (Unicode CLDR's names; "zero" and "two"
/// occur in none of the interface languages).
enum class PluralCategory { one, few, many, other };

/// The category of the whole number n in the language `lang` by CLDR's cardinal rules for the seven interface
/// languages; a code outside them follows French, as the texts do. The sign does not count.
PluralCategory pluralCategory(const QString& lang, qint64 n);

} // namespace zq
