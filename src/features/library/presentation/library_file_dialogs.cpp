#include "features/library/presentation/library_file_dialogs.h"

#include "core/utils/file_dialog_folder.h"
#include "features/library/data/library_transfer_service.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zq {

namespace {

    /// Applies the extension before the dialog's own accept step, so that the overwrite question asks
    /// about the file that will really be written.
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
        QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString suggestedName) override
        {
            auto* dialog = new LibrarySaveDialog(parent);
            dialog->setObjectName(QStringLiteral("librarySaveDialog"));
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            // The toolkit's own dialog: a native one would skip the accept step above.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setDirectory(fileDialogStartFolder(*m_lastFolder));
            dialog->selectFile(suggestedName);
            auto chosen = co_await runDialog(dialog, m_lastFolder);
            // Kept after the dialog too, for a dialog that bypassed the accept step.
            if (chosen)
                chosen = LibraryTransferService::withExtension(*chosen);
            co_return chosen;
        }

        QCoro::Task<std::optional<QString>> chooseOpenPath(
            QWidget* parent, QString filterLabel, QStringList extensions) override
        {
            auto* dialog = new QFileDialog(parent);
            dialog->setObjectName(QStringLiteral("libraryOpenDialog"));
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setDirectory(fileDialogStartFolder(*m_lastFolder));
            QStringList patterns;
            for (const QString& extension : extensions)
                patterns.append(QStringLiteral("*.") + extension);
            dialog->setNameFilter(
                filterLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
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
