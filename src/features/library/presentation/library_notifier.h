#pragma once

#include "features/common/category_library.h"
#include "features/library/domain/library_state.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class LibraryRepository;
class ProviderRegistry;

/// Owns the phrase library's LibraryState. Reads the LibraryRepository from the registry anew in each
/// operation. Every store error is caught in the operation that met it, logged
/// "[LibraryNotifier] <operation> error: <error>" and turned into false where a bool is answered; refusals
/// (empty text, a name taken ignoring case, no selected category) answer false silently.
/// No category is ever selected automatically.
class LibraryNotifier final : public QObject {
    Q_OBJECT
public:
    /// Starts the first category load at once.
    explicit LibraryNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~LibraryNotifier() override;

    static std::unique_ptr<LibraryNotifier> create(ProviderRegistry& registry);

    const LibraryState& state() const { return m_state; }

    /// Finishes when the first category load has ended (with or without success); never fails.
    QFuture<void> initialLoad() const { return m_initialLoad; }

    /// Sets the selection (none clears it) and empties the phrase list before it returns, then loads the
    /// category's phrases without waiting; selecting the selected category reloads its list.
    void selectCategory(std::optional<qint64> categoryId);
    /// Stores the trimmed name, reloads the categories and selects the new one before answering true.
    QCoro::Task<bool> addCategory(QString name);
    /// True when the name was accepted (also when no category has that id); the selection stays.
    QCoro::Task<bool> renameCategory(qint64 categoryId, QString name);
    /// Deletes the category with its phrases; clears the selection when it was the selected one.
    QCoro::Task<> deleteCategory(qint64 categoryId);
    /// Adds the trimmed text at the end of the selected category.
    QCoro::Task<bool> addPhrase(QString text);
    /// True when the text was accepted (also when no phrase has that id).
    QCoro::Task<bool> updatePhrase(qint64 phraseId, QString text);
    QCoro::Task<> deletePhrase(qint64 phraseId);
    /// Moves the phrase at `oldIndex` so that it stands at `newIndex` afterwards, in the state at once, then
    /// renumbers the category from 0 in the store; on a store failure the stored order is loaded back.
    /// Equal or out-of-range positions change nothing.
    QCoro::Task<> reorderPhrase(int oldIndex, int newIndex);
    /// Reloads the categories, then the selected category's phrases.
    QCoro::Task<> refreshAfterImport();

Q_SIGNALS:
    void stateChanged(const zq::LibraryState& state);

private:
    void build();
    void setState(LibraryState next);
    LibraryRepository& repository();
    QCoro::Task<> selectAdded(qint64 categoryId);
    static QCoro::Task<> finishInitialLoad(QCoro::Task<> load, std::shared_ptr<QPromise<void>> done);

    ProviderRegistry& m_registry;
    LibraryState m_state;
    QFuture<void> m_initialLoad;
    CategoryLibrary<LibraryState, LibraryRepository, db::Phrase> m_categories;
};

} // namespace zq
