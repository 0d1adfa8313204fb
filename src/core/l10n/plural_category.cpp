#include "core/l10n/plural_category.h"

namespace zq {

PluralCategory pluralCategory(const QString& lang, qint64 n)
{
    const quint64 i = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    if (lang == u"ru") {
        const quint64 last = i % 10;
        const quint64 lastTwo = i % 100;
        if (last == 1 && lastTwo != 11)
            return PluralCategory::one;
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            return PluralCategory::few;
        return PluralCategory::many;
    }
    if (lang == u"en" || lang == u"de")
        return i == 1 ? PluralCategory::one : PluralCategory::other;
    // French, Spanish, Italian and Portuguese say "de" after a whole number of millions ("1 million de").
    const bool millions = i != 0 && i % 1000000 == 0;
    const bool one = (lang == u"es" || lang == u"it") ? i == 1 : i <= 1; // French and Portuguese count 0 as one
    return one ? PluralCategory::one : millions ? PluralCategory::many : PluralCategory::other;
}

} // namespace zq
