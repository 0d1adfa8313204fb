/*
 * Opens web addresses on POSIX by starting xdg-open detached, with the address as its only
 * argument, and UrlLauncher::system answers this launcher.
 */
#include "shared/services/url_launcher.h"

#include <QProcess>

namespace zq {

namespace {
    class XdgOpenUrlLauncher final : public UrlLauncher {
    public:
        bool launch(const QString& url, QString& error) override
        {
            QProcess process;
            process.setProgram(QStringLiteral("xdg-open"));
            process.setArguments({ url });
            // The detached opener reads standard input from the null device instead of this
            // process's input.
            process.setStandardInputFile(QProcess::nullDevice());
            if (process.startDetached())
                return true;
            error = process.errorString();
            // An empty or default "Unknown error" text says nothing useful, so a fixed message
            // naming xdg-open replaces it.
            if (error.isEmpty() || error == QLatin1String("Unknown error"))
                error = QStringLiteral("could not start xdg-open");
            return false;
        }
    };
}

std::unique_ptr<UrlLauncher> UrlLauncher::system() { return std::make_unique<XdgOpenUrlLauncher>(); }

} // namespace zq
