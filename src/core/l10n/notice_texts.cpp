#include "core/l10n/notice_texts.h"

#include <array>

namespace zq {

namespace {

    struct NoticeRow {
        const char* key;
        std::array<const char*, 7> texts; // fr, en, es, de, ru, it, pt
    };

    const NoticeRow NoticeRows[] = {
        // clang-format off
        { "library_export_error", { "Impossible d'exporter la bibliothèque", "Could not export the library", "No se pudo exportar la biblioteca", "Die Bibliothek konnte nicht exportiert werden", "Не удалось экспортировать библиотеку", "Impossibile esportare la libreria", "Não foi possível exportar a biblioteca" } },
        { "window_start_error", { "Impossible d'ouvrir la fenêtre", "Could not open the window", "No se pudo abrir la ventana", "Das Fenster konnte nicht geöffnet werden", "Не удалось открыть окно", "Impossibile aprire la finestra", "Não foi possível abrir a janela" } },
        // clang-format on
    };

    const std::array<const char*, 7> NoticeLanguages { "fr", "en", "es", "de", "ru", "it", "pt" };

} // namespace

QString noticeText(const QString& key, const QString& lang)
{
    std::size_t column = 0;
    for (std::size_t i = 0; i < NoticeLanguages.size(); ++i)
        if (lang == QLatin1String(NoticeLanguages[i]))
            column = i;
    for (const NoticeRow& row : NoticeRows)
        if (key == QLatin1String(row.key))
            return QString::fromUtf8(row.texts[column]);
    return key;
}

} // namespace zq
