/*
 * Provides error-notice texts from a small fixed table through textFromRows, sharing its choice of
 * language column and both of its fallbacks.
 */
#include "core/l10n/notice_texts.h"

#include "core/l10n/language_rows.h"

namespace zq {

namespace {

    // Columns keep TextTable's language order (fr, en, es, de, ru, it, pt), and every row gives
    // all seven texts.
    const LanguageRow NoticeRows[] = {
        // clang-format off
        { "library_export_error", { "Impossible d'exporter la bibliothèque", "Could not export the library", "No se pudo exportar la biblioteca", "Die Bibliothek konnte nicht exportiert werden", "Не удалось экспортировать библиотеку", "Impossibile esportare la libreria", "Não foi possível exportar a biblioteca" } },
        { "overlay_host_error", { "Les overlays ne peuvent pas s'afficher : leur connexion n'a pas pu être ouverte", "Overlays cannot be shown: their connection could not be opened", "Los overlays no se pueden mostrar: no se pudo abrir su conexión", "Overlays können nicht angezeigt werden: ihre Verbindung konnte nicht geöffnet werden", "Оверлеи не могут быть показаны: не удалось открыть их соединение", "Gli overlay non possono essere mostrati: impossibile aprire la loro connessione", "Os overlays não podem ser mostrados: não foi possível abrir a sua conexão" } },
        { "window_start_error", { "Impossible d'ouvrir la fenêtre", "Could not open the window", "No se pudo abrir la ventana", "Das Fenster konnte nicht geöffnet werden", "Не удалось открыть окно", "Impossibile aprire la finestra", "Não foi possível abrir a janela" } },
        // clang-format on
    };

} // namespace

// For example, ("window_start_error", "it") gives "Impossibile aprire la finestra", and an
// unlisted lang such as "nl" gives "Impossible d'ouvrir la fenêtre".
QString noticeText(const QString& key, const QString& lang) { return textFromRows(NoticeRows, key, lang); }

} // namespace zq
