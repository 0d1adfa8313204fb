#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace zq {

class ProviderRegistry;

/// The file dialogs of the library exchange file; tests install a fake through the registry.
class LibraryFileDialogs {
public:
    virtual ~LibraryFileDialogs() = default;

    /// Provider factory: the toolkit's dialogs.
    static std::unique_ptr<LibraryFileDialogs> create(ProviderRegistry& registry);

    /// The system's save dialog over `parent` suggesting `suggestedName`, listing every file of its folder
    /// (no type filter); `extension` is added to a name chosen without one (so its overwrite question names
    /// that file). Answers the chosen path, or none.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(
        QWidget* parent, QString suggestedName, QString extension)
        = 0;
    /// The system's open dialog with one type filter; answers the chosen file or none.
    virtual QCoro::Task<std::optional<QString>> chooseOpenPath(
        QWidget* parent, QString filterLabel, QStringList extensions)
        = 0;
};

} // namespace zq
