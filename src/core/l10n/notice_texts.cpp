#include "core/l10n/notice_texts.h"

#include "core/l10n/language_rows.h"

namespace zq {

namespace {

    const LanguageRow NoticeRows[] = {
        // clang-format off
        { "library_export_error", { "Impossible d'exporter la bibliothèque", "Could not export the library", "No se pudo exportar la biblioteca", "Die Bibliothek konnte nicht exportiert werden", "Не удалось экспортировать библиотеку", "Impossibile esportare la libreria", "Não foi possível exportar a biblioteca" } },
        { "window_start_error", { "Impossible d'ouvrir la fenêtre", "Could not open the window", "No se pudo abrir la ventana", "Das Fenster konnte nicht geöffnet werden", "Не удалось открыть окно", "Impossibile aprire la finestra", "Não foi possível abrir a janela" } },
        // clang-format on
    };

} // namespace

QString noticeText(const QString& key, const QString& lang) { return textFromRows(NoticeRows, key, lang); }

} // namespace zq
