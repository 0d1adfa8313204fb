#pragma once

#include <QString>

#include <memory>

namespace zq {

/// Hands a web address to the system's browser, as one argument and unchanged; no command interpreter
/// sees it. Main thread only.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    /// Returns once the opener has been started; false with `error` filled when it could not be.
    virtual bool launch(const QString& url, QString& error) = 0;

    /// xdg-open on Linux, ShellExecuteW on Windows.
    static std::unique_ptr<UrlLauncher> system();
};

/// The process's launcher (the system one until replaced).
UrlLauncher& urlLauncher();
/// Replaces the process's launcher and answers the previous one (tests put theirs back).
std::unique_ptr<UrlLauncher> setUrlLauncher(std::unique_ptr<UrlLauncher> launcher);

} // namespace zq
