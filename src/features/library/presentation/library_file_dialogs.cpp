#include "features/library/presentation/library_file_dialogs.h"

#include "core/utils/file_dialog_folder.h"
#include "features/library/data/library_transfer_service.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zq {

namespace ui {
    namespace {

        /// The system's dialog adds the default suffix to a name typed without an extension and asks about
        /// that file. A name with another extension gets the exchange file's one here, before the dialog's own
        /// accept step: where the toolkit's own dialog stands in for a missing system one, its overwrite
        /// question then asks about the file that will really be written.
        class LibrarySaveDialog final : public QFileDialog {
        public:
            using QFileDialog::QFileDialog;

            void accept() override
            {
                const QStringList chosen = selectedFiles();
                if (chosen.size() == 1) {
                    const QString path = LibraryTransferService::withExtension(chosen.first());
                    if (path != chosen.first())
                        selectFile(path);
                }
                QFileDialog::accept();
            }
        };

    } // namespace
} // namespace ui

namespace {

    /// "Zelqorin (*.zelqorin)"
    QString nameFilter(const QString& label, const QStringList& extensions)
    {
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns.append(QStringLiteral("*.") + extension);
        return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }

    /// The answer is taken when the dialog finishes and the dialog is deleted only then: with
    /// WA_DeleteOnClose it would be gone before the awaiting code resumes. A dialog destroyed unfinished
    /// (its parent went) answers none, so the awaiting code always resumes.
    QCoro::Task<std::optional<QString>> runDialog(QFileDialog* dialog, std::shared_ptr<QString> lastFolder)
    {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        QFuture<std::optional<QString>> answer = promise->future();
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
            const QStringList chosen = dialog->selectedFiles();
            promise->addResult(
                result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.first()) : std::nullopt);
            promise->finish();
            dialog->deleteLater();
        });
        QObject::connect(dialog, &QObject::destroyed, [promise] {
            if (promise->future().isFinished())
                return;
            promise->addResult(std::nullopt);
            promise->finish();
        });
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        std::optional<QString> chosen = co_await answer;
        if (chosen)
            *lastFolder = QFileInfo(*chosen).absolutePath();
        co_return chosen;
    }

    class QtLibraryFileDialogs final : public LibraryFileDialogs {
    public:
        QCoro::Task<std::optional<QString>> chooseSavePath(
            QWidget* parent, QString suggestedName, QString extension) override
        {
            auto* dialog = new ui::LibrarySaveDialog(parent);
            dialog->setObjectName(QStringLiteral("librarySaveDialog"));
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setDefaultSuffix(extension);
            dialog->setDirectory(fileDialogStartFolder(*m_lastFolder));
            dialog->selectFile(suggestedName);
            co_return co_await runDialog(dialog, m_lastFolder);
        }

        QCoro::Task<std::optional<QString>> chooseOpenPath(
            QWidget* parent, QString filterLabel, QStringList extensions) override
        {
            auto* dialog = new QFileDialog(parent);
            dialog->setObjectName(QStringLiteral("libraryOpenDialog"));
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setDirectory(fileDialogStartFolder(*m_lastFolder));
            dialog->setNameFilter(nameFilter(filterLabel, extensions));
            co_return co_await runDialog(dialog, m_lastFolder);
        }

    private:
        // Shared with the running dialogs, which may outlive this object at exit.
        std::shared_ptr<QString> m_lastFolder = std::make_shared<QString>();
    };

} // namespace

std::unique_ptr<LibraryFileDialogs> LibraryFileDialogs::create(ProviderRegistry&)
{
    return std::make_unique<QtLibraryFileDialogs>();
}

} // namespace zq
