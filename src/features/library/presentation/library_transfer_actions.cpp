/*
 * Runs the Library tab's export and import as coroutines. Export builds the exchange document from
 * the database, asks for a save path, then encodes and writes it on a worker thread. Import asks
 * for a file, reads and decodes it on a worker thread, and merges it through
 * LibraryTransferService. After a merge it reloads the phrase notifier and then the diagram
 * notifier. The tab is held in a QPointer across every await, so snacks reach only a widget that
 * still exists, and every exception is caught inside the coroutine and becomes a log line, a snack
 * or both.
 */
#include "features/library/presentation/library_transfer_actions.h"

#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/l10n/notice_texts.h"
#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/library/data/library_transfer_service.h"
#include "features/library/presentation/library_file_dialogs.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/snack_messages.h"

#include <QDate>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <variant>

namespace zq {

using nlohmann::ordered_json;

namespace {

    const QString kFilterLabel = QStringLiteral("Zelqorin");
    // The open dialog filters on this list, and the save dialog is given its first entry as the
    // file's suffix.
    const QStringList kFilterExtensions { QStringLiteral("zelqorin") };

    /// The file as a JSON object; null when it cannot be read, is too large, or is not a JSON object.
    /// Handed over by pointer: the future's result is copied when awaited.
    std::shared_ptr<ordered_json> readFile(const QString& path)
    {
        QFile file(path);
        // Checking the reported size first refuses a large file without reading any of it.
        if (!file.open(QIODevice::ReadOnly) || file.size() > LibraryTransferService::maxFileBytes)
            return nullptr;
        // Reading at most one byte past the limit catches a file that grew after the size check:
        // with a limit of 10, a file now 15 bytes long yields 11 bytes, and 11 > 10 refuses it.
        const QByteArray bytes = file.read(LibraryTransferService::maxFileBytes + 1);
        if (bytes.size() > LibraryTransferService::maxFileBytes)
            return nullptr;
        auto map = LibraryTransferService::decode(bytes);
        // The decoded object is moved into shared ownership, so only a pointer crosses from the
        // worker thread.
        return map ? std::make_shared<ordered_json>(std::move(*map)) : nullptr;
    }

} // namespace

void LibraryTransferActions::showLibrarySnack(QWidget* tab, const QString& text)
{
    if (!tab)
        return;
    // Clearing first keeps an earlier message from staying next to the new one.
    ui::SnackMessages::clear(tab);
    ui::SnackMessages::show(tab, text, snackDurationMs);
}

QCoro::Task<> LibraryTransferActions::exportLibrary(QWidget* tab, ProviderRegistry& registry, QString lang)
{
    // Across each suspension the tab may close; the QPointer then reads as null.
    QPointer<QWidget> view(tab);
    // Stays a null string unless an exception is caught, which is what the check after the try
    // tests.
    QString failure;
    try {
        LibraryTransferService service(registry.get<db::AppDatabase>());
        ordered_json map = co_await service.buildExport();
        // An empty library shows its notice before any dialog opens; showLibrarySnack ignores a
        // tab that is already gone.
        if (LibraryTransferService::countItems(map) == 0) {
            showLibrarySnack(view, tr(QStringLiteral("library_export_empty"), lang));
            co_return;
        }
        // The dialog needs a live parent, so a closed tab ends the export quietly.
        if (!view)
            co_return;
        auto chosen = co_await registry.get<LibraryFileDialogs>().chooseSavePath(
            view, LibraryTransferService::suggestedFileName(QDate::currentDate()), kFilterExtensions.first());
        // A cancelled dialog gives no path and ends without a message.
        if (!chosen)
            co_return;
        const QString path = LibraryTransferService::withExtension(*chosen);
        // The document is moved into the worker, so encoding and writing both happen off the
        // interface thread.
        QFuture<void> written = QtConcurrent::run([path, map = std::move(map)] {
            LibraryTransferService::writeFile(path, LibraryTransferService::encode(map));
        });
        co_await written;
        showLibrarySnack(view, tr(QStringLiteral("library_export_done"), lang) + QStringLiteral(" \u2713"));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logLine(LogTag::library + QStringLiteral(" export error: ") + failure);
        showLibrarySnack(view, noticeText(QStringLiteral("library_export_error"), lang));
    }
}

QCoro::Task<> LibraryTransferActions::importLibrary(QWidget* tab, ProviderRegistry& registry, QString lang)
{
    QPointer<QWidget> view(tab);
    // Translated before the first await, so the same text serves unreadable files and refused
    // formats.
    const QString invalid = tr(QStringLiteral("library_import_invalid"), lang);
    // Set when the file is refused (shown to the user) or an error is to be logged.
    bool refused = false;
    QString failure;
    try {
        auto chosen = co_await registry.get<LibraryFileDialogs>().chooseOpenPath(view, kFilterLabel, kFilterExtensions);
        if (!chosen)
            co_return;
        const QString path = *chosen;
        QFuture<std::shared_ptr<ordered_json>> read = QtConcurrent::run([path] { return readFile(path); });
        std::shared_ptr<ordered_json> map = co_await read;
        // Null covers an unreadable file, one over the size limit and one that is not a JSON
        // object.
        if (!map) {
            showLibrarySnack(view, invalid);
            co_return;
        }
        LibraryTransferService service(registry.get<db::AppDatabase>());
        const LibraryImportCounts added = co_await service.importData(std::move(*map));

        // The phrases reload first, then the diagram categories, and the diagrams only when a
        // diagram category is selected.
        co_await registry.get<LibraryNotifier>().refreshAfterImport();
        auto& diagrams = registry.get<DiagramNotifier>();
        co_await diagrams.loadCategories();
        if (const auto selected = diagrams.state().selectedCategoryId)
            co_await diagrams.loadDiagrams(*selected);

        // For example, 3 new phrases and 2 new diagrams show the done text followed by " : 5"; a
        // sum of 0 shows the "none" text instead.
        const int sum = added.phrases + added.diagrams;
        showLibrarySnack(view,
            sum != 0 ? tr(QStringLiteral("library_import_done"), lang) + QStringLiteral(" : ") + QString::number(sum)
                     : tr(QStringLiteral("library_import_none"), lang));
    } catch (const LibraryFormatError&) {
        refused = true;
    } catch (const LibraryTypeError& e) {
        refused = true;
        failure = errorText(e);
    } catch (...) {
        // Any other error is only logged; the user sees no snack.
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logLine(LogTag::library + QStringLiteral(" import error: ") + failure);
    if (refused)
        showLibrarySnack(view, invalid);
}

} // namespace zq
