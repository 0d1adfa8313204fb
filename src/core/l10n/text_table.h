#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

private:
    TextTable();

    QStringList m_languages;
    QStringList m_keys;
    std::vector<QHash<QString, QString>> m_texts; // parallel to m_languages
};

} // namespace zq
