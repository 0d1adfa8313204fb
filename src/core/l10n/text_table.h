#pragma once

#include "core/l10n/plural_category.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zq {

/// The built-in interface texts: seven languages ("fr", "en", "es", "de", "ru", "it", "pt", in that order),
/// each with the same keys in the same order. Built once on first use and never changed.
class TextTable {
public:
    static const TextTable& instance();

    /// The language codes in table order.
    const QStringList& languages() const { return m_languages; }

    /// Every key, in table order.
    const QStringList& keys() const { return m_keys; }

    /// The texts of one language by key, or nullptr for a code outside the table.
    const QHash<QString, QString>* language(const QString& code) const;

    /// The text of key in lang, or nullptr when the table has no such language or key (no fallback).
    const QString* find(const QString& lang, const QString& key) const;

    /// The form of a count text for numbers of `category` in lang: the key's own text where the key or the
    /// language has no form of its own for it; nullptr as `find`.
    const QString* findCount(const QString& lang, const QString& key, PluralCategory category) const;

private:
    TextTable();

    QStringList m_languages;
    QStringList m_keys;
    std::vector<QHash<QString, QString>> m_texts; // parallel to m_languages
    std::vector<QHash<QString, std::array<QString, 3>>> m_plurals; // one, few, many; parallel to m_languages
};

} // namespace zq
