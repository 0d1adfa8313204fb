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

    /// A save dialog over `parent` suggesting `suggestedName`; answers the chosen path with ".zelqorin"
    /// already applied (its overwrite question names that file), or none.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString suggestedName) = 0;
    /// An open dialog with one type filter; answers the chosen file or none.
    virtual QCoro::Task<std::optional<QString>> chooseOpenPath(
        QWidget* parent, QString filterLabel, QStringList extensions)
        = 0;
};

} // namespace zq
