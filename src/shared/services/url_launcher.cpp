#include "shared/services/url_launcher.h"

#include <QProcess>
#include <QStringList>

#ifdef Q_OS_WIN
// First: shellapi.h needs the types windows.h declares.
#include <windows.h>

#include <shellapi.h>
#endif

namespace zq {

namespace {

    class SystemUrlLauncher final : public UrlLauncher {
    public:
        bool launch(const QString& url, QString& error) override
        {
#ifdef Q_OS_WIN
            // ShellExecuteW hands the address to its registered handler; cmd's "start" would read "&", "|",
            // "^" and "%…%" inside it as its own syntax.
            const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
                nullptr, L"open", reinterpret_cast<LPCWSTR>(url.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
            if (result > 32)
                return true;
            error = QStringLiteral("ShellExecuteW failed with code %1").arg(static_cast<qint64>(result));
            return false;
#else
            QProcess process;
            process.setProgram(QStringLiteral("xdg-open"));
            process.setArguments({ url });
            process.setStandardInputFile(QProcess::nullDevice());
            if (process.startDetached())
                return true;
            error = process.errorString();
            if (error.isEmpty() || error == QLatin1String("Unknown error"))
                error = QStringLiteral("could not start xdg-open");
            return false;
#endif
        }
    };

    std::unique_ptr<UrlLauncher>& slot()
    {
        static std::unique_ptr<UrlLauncher> launcher = UrlLauncher::system();
        return launcher;
    }

} // namespace

std::unique_ptr<UrlLauncher> UrlLauncher::system() { return std::make_unique<SystemUrlLauncher>(); }

UrlLauncher& urlLauncher() { return *slot(); }

std::unique_ptr<UrlLauncher> setUrlLauncher(std::unique_ptr<UrlLauncher> launcher)
{
    if (!launcher)
        launcher = UrlLauncher::system();
    return std::exchange(slot(), std::move(launcher));
}

} // namespace zq
