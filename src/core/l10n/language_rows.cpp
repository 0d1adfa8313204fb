/*
 * Looks a key up in a caller's LanguageRow array. The column is lang's index in TextTable's
 * languages(), or the index of "fr" when lang is absent; rows are scanned linearly.
 */
#include "core/l10n/language_rows.h"

#include "core/l10n/text_table.h"

namespace zq {

QString textFromRows(std::span<const LanguageRow> rows, const QString& key, const QString& lang)
{
    const QStringList& languages = TextTable::instance().languages();
    qsizetype column = languages.indexOf(lang);
    if (column < 0)
        column = languages.indexOf(QStringLiteral("fr"));
    for (const LanguageRow& row : rows) {
        if (key == QLatin1String(row.key))
            return QString::fromUtf8(row.texts[static_cast<std::size_t>(column)]);
    }
    return key;
}

} // namespace zq
