#pragma once

#include <QString>

#include <array>
#include <span>

namespace zq {

/// One key's text in the seven interface languages, in the order of `TextTable::languages()`.
struct LanguageRow {
    const char* key;
    std::array<const char*, 7> texts;
};

/// The text of `key` in `lang` from `rows`; a language outside the seven reads French, as `tr` does; an unknown
/// key is returned as it is.
QString textFromRows(std::span<const LanguageRow> rows, const QString& key, const QString& lang);

} // namespace zq
