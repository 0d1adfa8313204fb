#pragma once

#include "features/common/guarded_call.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace zq {

/// The category half of a library notifier (phrases, diagrams): the categories of `State::categories` and
/// their items of type `Item`, kept in the notifier's `State` (with `categories` and `selectedCategoryId`)
/// and stored through `Repository` (with getAllCategories, addCategory, renameCategory and deleteCategory).
/// It keeps the category rules (a name is trimmed, not empty and unique ignoring case), adds, renames and
/// deletes categories, loads the lists (only the answer to the latest load of the selected category fills
/// the items) and reloads after each write. A store error is logged "<tag> <operation> error: <error>" where
/// it is met and answered as a refusal. The notifier owns it: a step that finds the owner gone after a wait
/// stops there.
template <typename State, typename Repository, typename Item> class CategoryLibrary {
public:
    using Category = typename decltype(State::categories)::value_type;
    /// The repository's read of one category's items.
    using ReadItems = QCoro::Task<std::vector<Item>> (Repository::*)(qint64 categoryId);

    struct Options {
        /// The notifier's log tag ("[LibraryNotifier]").
        QString tag;
        /// The operation a failed item load is logged under ("_loadPhrases").
        QString loadItemsOperation;
        /// Whether a category load selects the first category when none is selected.
        bool selectsFirst = false;
    };

    /// The notifier's own steps.
    struct Hooks {
        /// Ends the loading state with the categories read; none: the read failed and the list stays.
        std::function<void(std::optional<std::vector<Category>>)> setCategories;
        /// The items of the selected category.
        std::function<void(std::vector<Item>)> setItems;
        /// Selects a category (a new one, or the first when none is selected).
        std::function<QCoro::Task<>(qint64 categoryId)> select;
        /// Clears the selection of the category just deleted, and its items.
        std::function<void()> clearSelection;
        /// Runs once the store deleted a category, before the selection is cleared; false stops there.
        /// Empty: nothing to do.
        std::function<QCoro::Task<bool>(qint64 categoryId)> releaseDeleted = {};
    };

    /// `state` answers the owner's current state, `repository` the repository, read anew at each use.
    CategoryLibrary(QObject* owner, Options options, std::function<const State&()> state,
        std::function<Repository&()> repository, ReadItems readItems, Hooks hooks)
        : m_owner(owner)
        , m_options(std::move(options))
        , m_state(std::move(state))
        , m_repository(std::move(repository))
        , m_readItems(readItems)
        , m_hooks(std::move(hooks))
    {
    }

    /// Whether the trimmed `name` may name a category: not empty, and no category but `renamedId` has it,
    /// ignoring case (both lower-cased in full).
    static bool acceptsName(
        const std::vector<Category>& categories, const QString& name, std::optional<qint64> renamedId = std::nullopt)
    {
        if (name.isEmpty())
            return false;
        const QString lower = name.toLower();
        return std::none_of(categories.begin(), categories.end(),
            [&](const Category& c) { return c.id != renamedId && c.name.toLower() == lower; });
    }

    /// Reloads the categories and ends the loading state, also on an error (then the list stays). Never fails.
    QCoro::Task<> loadCategories()
    {
        const QPointer<QObject> owner = m_owner;
        auto read = guardedValue<std::vector<Category>>(
            m_options.tag, QStringLiteral("_loadCategories"), [this] { return m_repository().getAllCategories(); });
        auto categories = co_await std::move(read);
        if (!owner)
            co_return;
        const std::optional<qint64> first = m_options.selectsFirst && categories && !categories->empty()
            ? std::optional<qint64>(categories->front().id)
            : std::nullopt;
        m_hooks.setCategories(std::move(categories));
        if (!first || m_state().selectedCategoryId)
            co_return;
        auto select = m_hooks.select(*first);
        co_await std::move(select);
    }

    /// Loads that category's items; applied only while it is still selected and no newer load of it
    /// started. An error keeps the list.
    QCoro::Task<> loadItems(qint64 categoryId)
    {
        const QPointer<QObject> owner = m_owner;
        const quint64 request = ++m_loadRequest;
        m_latestLoad.insert(categoryId, request);
        auto read = guardedValue<std::vector<Item>>(m_options.tag, m_options.loadItemsOperation,
            [this, categoryId] { return (m_repository().*m_readItems)(categoryId); });
        auto items = co_await std::move(read);
        if (!owner || !items)
            co_return;
        if (m_latestLoad.value(categoryId) != request || m_state().selectedCategoryId != categoryId)
            co_return;
        m_hooks.setItems(std::move(*items));
    }

    /// Loads the items of the category selected now; nothing without a selection.
    QCoro::Task<> reloadSelectedItems()
    {
        const std::optional<qint64> selected = m_state().selectedCategoryId;
        if (!selected)
            co_return;
        auto load = loadItems(*selected);
        co_await std::move(load);
    }

    /// Reloads the categories, then the selected category's items.
    QCoro::Task<> reload()
    {
        const QPointer<QObject> owner = m_owner;
        auto categories = loadCategories();
        co_await std::move(categories);
        if (!owner)
            co_return;
        auto items = reloadSelectedItems();
        co_await std::move(items);
    }

    /// Stores the trimmed name, reloads the categories and selects the new one; false on a refusal or an
    /// error.
    QCoro::Task<bool> addCategory(QString name)
    {
        const QString trimmed = name.trimmed();
        if (!acceptsName(m_state().categories, trimmed))
            co_return false;
        const QPointer<QObject> owner = m_owner;
        auto inserted = guardedValue<qint64>(m_options.tag, QStringLiteral("addCategory"),
            [this, trimmed] { return m_repository().addCategory(trimmed); });
        const std::optional<qint64> newId = co_await std::move(inserted);
        if (!newId)
            co_return false;
        if (!owner)
            co_return true;
        auto reload = loadCategories();
        co_await std::move(reload);
        if (!owner)
            co_return true;
        auto select = m_hooks.select(*newId);
        co_await std::move(select);
        co_return true;
    }

    /// Stores the trimmed name and reloads the categories; the selection stays. True also when no category
    /// has that id.
    QCoro::Task<bool> renameCategory(qint64 categoryId, QString name)
    {
        const QString trimmed = name.trimmed();
        if (!acceptsName(m_state().categories, trimmed, categoryId))
            co_return false;
        const QPointer<QObject> owner = m_owner;
        auto written = guardedCall(m_options.tag, QStringLiteral("renameCategory"),
            [this, categoryId, trimmed] { return m_repository().renameCategory(categoryId, trimmed); });
        if (!co_await std::move(written))
            co_return false;
        if (!owner)
            co_return true;
        auto reload = loadCategories();
        co_await std::move(reload);
        co_return true;
    }

    /// Deletes the category with its items, clears the selection when it was the selected one, and reloads
    /// the categories.
    QCoro::Task<> deleteCategory(qint64 categoryId)
    {
        const QPointer<QObject> owner = m_owner;
        auto deleted = guardedCall(m_options.tag, QStringLiteral("deleteCategory"),
            [this, categoryId] { return m_repository().deleteCategory(categoryId); });
        if (!co_await std::move(deleted) || !owner)
            co_return;
        if (m_hooks.releaseDeleted) {
            auto released = m_hooks.releaseDeleted(categoryId);
            if (!co_await std::move(released) || !owner)
                co_return;
        }
        if (m_state().selectedCategoryId == categoryId)
            m_hooks.clearSelection();
        auto reload = loadCategories();
        co_await std::move(reload);
    }

    /// Awaits one store write of an item made by `call` (logged under `operation` when it fails); after a
    /// write that went through, reloads the items of `categoryId`, or without one of the category selected
    /// once the write ended. Answers whether the write went through.
    template <typename Call>
    QCoro::Task<bool> writeThenReload(QString operation, Call call, std::optional<qint64> categoryId = std::nullopt)
    {
        const QPointer<QObject> owner = m_owner;
        auto written = guardedCall(m_options.tag, std::move(operation), std::move(call));
        if (!co_await std::move(written))
            co_return false;
        if (!owner)
            co_return true;
        auto reload = categoryId ? loadItems(*categoryId) : reloadSelectedItems();
        co_await std::move(reload);
        co_return true;
    }

private:
    QPointer<QObject> m_owner;
    Options m_options;
    std::function<const State&()> m_state;
    std::function<Repository&()> m_repository;
    ReadItems m_readItems;
    Hooks m_hooks;
    // Item loads, and the latest one per category.
    quint64 m_loadRequest = 0;
    QHash<qint64, quint64> m_latestLoad;
};

} // namespace zq
