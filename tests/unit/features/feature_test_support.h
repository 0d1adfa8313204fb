#pragma once

// A registry for the overlay features' notifiers: fake clock, fake overlay windows, a style repository
// the test controls, and a real database in a temporary folder for the settings.
#include "app/feature_wiring.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "fake_overlay_window_port.h"
#include "fake_tick_clock.h"
#include "features/common/overlay_feature.h"
#include "shared/repositories/style_repository.h"

#include "../core/database/db_test_support.h"
#include "test_support.h"

#include <QFuture>
#include <QHash>
#include <QPromise>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zq::test {

using namespace std::chrono_literals;

/// What the fake style repository holds and records; shared with the test, so it outlives the repository.
struct FakeStyleStore {
    QHash<QString, zq::OverlayStyle> rows;
    QList<std::pair<QString, zq::OverlayStyle>> saves;
    std::optional<QString> loadFailure;
    std::optional<QString> saveFailure;
    /// Set: loads wait until it finishes.
    std::shared_ptr<QPromise<void>> loadGate;

    void holdLoads()
    {
        loadGate = std::make_shared<QPromise<void>>();
        loadGate->start();
    }
    void releaseLoads()
    {
        if (auto gate = std::exchange(loadGate, nullptr))
            gate->finish();
    }
};

class FakeStyleRepository final : public zq::StyleRepository {
public:
    explicit FakeStyleRepository(std::shared_ptr<FakeStyleStore> store)
        : m_store(std::move(store))
    {
    }

    QCoro::Task<std::optional<zq::OverlayStyle>> loadStyle(QString target) override { return load(m_store, target); }
    QCoro::Task<> saveStyle(QString target, zq::OverlayStyle style) override
    {
        if (m_store->saveFailure)
            throw std::runtime_error(m_store->saveFailure->toStdString());
        m_store->saves.append({ target, style });
        co_return;
    }

private:
    static QCoro::Task<std::optional<zq::OverlayStyle>> load(std::shared_ptr<FakeStyleStore> store, QString target)
    {
        if (auto gate = store->loadGate) {
            QFuture<void> open = gate->future();
            co_await open;
        }
        if (store->loadFailure)
            throw std::runtime_error(store->loadFailure->toStdString());
        if (!store->rows.contains(target))
            co_return std::nullopt;
        co_return store->rows.value(target);
    }

    std::shared_ptr<FakeStyleStore> m_store;
};

/// Registry with the fakes installed; `port` and `clock` are the registry's own instances.
class FeatureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = folder.path();
        registry.override<zq::db::AppDatabase>(
            [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
        if (fakeClock) {
            registry.override<zq::TickClock>(
                [](zq::ProviderRegistry&) { return std::make_unique<zq::FakeTickClock>(); });
            clock = &static_cast<zq::FakeTickClock&>(registry.get<zq::TickClock>());
        }
        registry.override<zq::OverlayWindowPort>(
            [](zq::ProviderRegistry&) { return std::make_unique<zq::FakeOverlayWindowPort>(); });
        port = &static_cast<zq::FakeOverlayWindowPort&>(registry.get<zq::OverlayWindowPort>());
        if (fakeStyles) {
            auto store = styles;
            registry.override<zq::StyleRepository>(
                [store](zq::ProviderRegistry&) { return std::make_unique<FakeStyleRepository>(store); });
        }
        registry.get<zq::db::AppDatabase>();
        // What the features reach of each other through callbacks, as the program wires it.
        zq::wireFeatures(registry);
    }

    zq::db::AppDatabase& database() { return registry.get<zq::db::AppDatabase>(); }

    std::optional<QString> storedSetting(const QString& key)
    {
        return result(database().run([key](zq::db::AppDatabase& d) { return d.settingsDao.getValue(key); }));
    }
    void storeSetting(const QString& key, const QString& value)
    {
        result(database().run([key, value](zq::db::AppDatabase& d) { d.settingsDao.setValue(key, value); }));
    }
    void deleteSetting(const QString& key)
    {
        result(database().run([key](zq::db::AppDatabase& d) { d.settingsDao.deleteKey(key); }));
    }
    /// Lets every database job queued so far, and the code waiting on it, finish.
    void drainDatabase()
    {
        result(database().run([] {}));
        QCoreApplication::processEvents();
    }

    QList<std::string> sent(const char* kind) const { return port->sentTo(QString::fromLatin1(kind)); }

    /// Set in a derived fixture's constructor to use the real clock or the real style repository.
    bool fakeClock = true;
    bool fakeStyles = true;

    TempSupportFolder folder;
    std::shared_ptr<FakeStyleStore> styles = std::make_shared<FakeStyleStore>();
    zq::ProviderRegistry registry;
    zq::FakeTickClock* clock = nullptr;
    zq::FakeOverlayWindowPort* port = nullptr;
};

/// The toggle rule every overlay notifier keeps: a second toggle while the first one's show, then hide, waits does
/// nothing, and the first one's answer decides the flag. Starts and ends with the overlay hidden.
inline void expectASecondToggleWhileOneWaitsIsIgnored(
    zq::OverlayFeature& feature, zq::FakeOverlayWindowPort& port, const QString& kind)
{
    for (const bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "while a hide waits" : "while a show waits");
        ASSERT_EQ(feature.isOverlayVisible(), shown);
        port.calls.clear();
        port.hold();
        auto first = feature.toggleOverlay();
        await(feature.toggleOverlay());
        EXPECT_EQ(feature.isOverlayVisible(), shown) << "the flag waits for the answer";
        port.release();
        await(std::move(first));
        EXPECT_EQ(port.calls, QStringList { (shown ? QStringLiteral("hide ") : QStringLiteral("show ")) + kind });
        EXPECT_EQ(feature.isOverlayVisible(), !shown);
    }
}

} // namespace zq::test
