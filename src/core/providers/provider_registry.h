#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zq {

/// The main window's application-wide registry: each provider (notifier, repository, database) is
/// created on first use and destroyed in reverse order of creation. A provider type T is built by
/// `T::create(ProviderRegistry&)` unless a test installed a factory with `override<T>()`.
/// Sub-windows have no registry.
class ProviderRegistry {
public:
    ProviderRegistry() = default;
    ~ProviderRegistry() { dispose(); }
    ProviderRegistry(const ProviderRegistry&) = delete;
    ProviderRegistry& operator=(const ProviderRegistry&) = delete;

    /// The registry of the running main window.
    static ProviderRegistry& instance();

    template <typename T> T& get()
    {
        const std::type_index key(typeid(T));
        if (auto it = m_index.find(key); it != m_index.end())
            return *static_cast<T*>(m_entries[it->second].object.get());
        std::unique_ptr<T> made;
        if (auto f = m_factories.find(key); f != m_factories.end())
            made.reset(static_cast<T*>(f->second(*this)));
        else
            made = T::create(*this);
        T* raw = made.get();
        m_entries.push_back({ key, std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); }) });
        m_index[key] = m_entries.size() - 1;
        return *raw;
    }

    template <typename T> bool has() const { return m_index.count(std::type_index(typeid(T))) != 0; }

    /// Destroys T (when created) so that the next `get<T>()` builds a new one.
    template <typename T> void reset()
    {
        const std::type_index key(typeid(T));
        auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        const size_t pos = it->second;
        auto entry = std::move(m_entries[pos]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
        reindex();
        entry.object.reset();
    }

    /// Installs a factory used instead of `T::create` (tests).
    template <typename T> void override(std::function<std::unique_ptr<T>(ProviderRegistry&)> factory)
    {
        m_factories[std::type_index(typeid(T))]
            = [factory](ProviderRegistry& r) -> void* { return factory(r).release(); };
    }

    /// Destroys every provider, newest first.
    void dispose()
    {
        while (!m_entries.empty()) {
            auto entry = std::move(m_entries.back());
            m_entries.pop_back();
            m_index.erase(entry.key);
            entry.object.reset();
        }
    }

private:
    struct Entry {
        std::type_index key;
        std::shared_ptr<void> object;
    };
    void reindex()
    {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index[m_entries[i].key] = i;
    }

    std::vector<Entry> m_entries;
    std::unordered_map<std::type_index, size_t> m_index;
    std::unordered_map<std::type_index, std::function<void*(ProviderRegistry&)>> m_factories;
};

} // namespace zq
