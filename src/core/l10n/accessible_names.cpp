/*
 * Supplies screen-reader names from a fixed table of rows. Lookup is handed to textFromRows, so
 * the language column, the French fallback and the return of unknown keys behave as for notice
 * texts.
 */
#include "core/l10n/accessible_names.h"

#include "core/l10n/language_rows.h"

namespace zq {

namespace {

    // Each row's seven texts follow TextTable's language order: fr, en, es, de, ru, it, pt. A new
    // key needs all seven texts, and rows are scanned in order, so the first match wins.
    const LanguageRow NameRows[] = {
        // clang-format off
        { "minimize", { "Réduire", "Minimize", "Minimizar", "Minimieren", "Свернуть", "Riduci a icona", "Minimizar" } },
        { "maximize", { "Agrandir", "Maximize", "Maximizar", "Maximieren", "Развернуть", "Ingrandisci", "Maximizar" } },
        { "restore", { "Restaurer", "Restore", "Restaurar", "Wiederherstellen", "Восстановить", "Ripristina", "Restaurar" } },
        { "previous_tournament", { "Tournoi précédent", "Previous tournament", "Torneo anterior", "Vorheriges Turnier", "Предыдущий турнир", "Torneo precedente", "Torneio anterior" } },
        { "next_tournament", { "Tournoi suivant", "Next tournament", "Torneo siguiente", "Nächstes Turnier", "Следующий турнир", "Torneo successivo", "Próximo torneio" } },
        { "previous_move", { "Coup précédent", "Previous move", "Jugada anterior", "Vorheriger Zug", "Предыдущий ход", "Mossa precedente", "Lance anterior" } },
        { "next_move", { "Coup suivant", "Next move", "Jugada siguiente", "Nächster Zug", "Следующий ход", "Mossa successiva", "Próximo lance" } },
        { "last_move", { "Dernier coup", "Last move", "Última jugada", "Letzter Zug", "Последний ход", "Ultima mossa", "Último lance" } },
        { "text_size", { "Taille du texte", "Text size", "Tamaño del texto", "Textgröße", "Размер текста", "Dimensione del testo", "Tamanho do texto" } },
        { "opacity", { "Opacité", "Opacity", "Opacidad", "Deckkraft", "Непрозрачность", "Opacità", "Opacidade" } },
        // clang-format on
    };

} // namespace

// For example, key "restore" with lang "de" reads column 3, "Wiederherstellen". Lang "ja" reads
// the French "Restaurer", and key "zoom" comes back as "zoom".
QString accessibleName(const QString& key, const QString& lang) { return textFromRows(NameRows, key, lang); }

} // namespace zq
