/*
 * Looks up interface texts in the shared TextTable and fills their placeholders. tr tries the
 * requested language, then French, then returns the key. trCount picks a plural form through
 * pluralCategory and passes the count to fillPlaceholders, which the variadic tr in the header
 * also calls.
 */
#include "core/l10n/tr.h"

#include "core/l10n/text_table.h"

#include <algorithm>
#include <vector>

namespace zq {

QString tr(const QString& key, const QString& lang)
{
    const auto& table = TextTable::instance();
    if (const QString* text = table.find(lang, key))
        return *text;
    if (const QString* text = table.find(QStringLiteral("fr"), key))
        return *text;
    return key;
}

QString trCount(const QString& key, const QString& lang, qint64 n)
{
    const auto& table = TextTable::instance();
    // French replaces lang only when the table lacks that language; if lang exists but has no form
    // for the key, the key itself is filled and returned.
    const QString language = table.language(lang) ? lang : QStringLiteral("fr");
    const QString* text = table.findCount(language, key, pluralCategory(language, n));
    return fillPlaceholders(text ? *text : key, { n });
}

QString fillPlaceholders(const QString& text, std::initializer_list<TrValue> values)
{
    std::vector<QString> numbers;
    std::vector<QString> texts;
    for (const auto& v : values) {
        if (const auto* n = std::get_if<qint64>(&v))
            numbers.push_back(QString::number(*n));
        else
            texts.push_back(std::get<QString>(v));
    }
    // With no values the text comes back untouched, so a literal "%d" survives.
    if (numbers.empty() && texts.empty())
        return text;

    QString out;
    out.reserve(text.size() + 16);
    std::size_t numberIndex = 0;
    std::size_t textIndex = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size()) {
            const QChar kind = text[i + 1];
            // Any other character after '%', including a second '%', leaves that '%' as plain
            // text; e.g. "%%d" with 5 gives "%5".
            auto* pool = kind == u'd' ? &numbers : kind == u's' ? &texts : nullptr;
            if (pool && !pool->empty()) {
                std::size_t& index = kind == u'd' ? numberIndex : textIndex;
                out += (*pool)[std::min(index, pool->size() - 1)];
                ++index;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace zq
