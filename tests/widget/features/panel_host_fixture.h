#pragma once

#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "shared/widgets/snack_messages.h"

#include "../../unit/features/feature_test_support.h"
#include "manual_delay_scheduler.h"
#include "test_support.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace zq::test {

/// A feature fixture with a host widget (a vertical layout, not yet shown) for the panel under test, and
/// snack messages that stay until the test ends; `lang` is the interface language at the start.
class PanelHostFixture : public FeatureFixture {
protected:
    explicit PanelHostFixture(QSize hostSize)
        : m_hostSize(hostSize)
    {
    }

    void SetUp() override
    {
        FeatureFixture::SetUp();
        zq::ui::SnackMessages::setScheduler(std::make_shared<NeverScheduler>());
        lang = registry.get<zq::AppLanguageNotifier>().state();
        host = std::make_unique<QWidget>();
        host->resize(m_hostSize);
        new QVBoxLayout(host.get());
    }
    void TearDown() override
    {
        host.reset();
        drainDatabase();
        zq::ui::SnackMessages::setScheduler(nullptr);
    }

    QString t(const char* key) const { return zq::tr(QLatin1String(key), lang); }
    /// The host's `Dialog` child of that object name once it shows; null if none shows in time.
    template <typename Dialog> Dialog* shownDialog(const char* name)
    {
        Dialog* found = nullptr;
        waitUntil([&] {
            found = host->findChild<Dialog*>(QLatin1String(name));
            return found && found->isVisible();
        });
        return found;
    }

    QString lang;
    std::unique_ptr<QWidget> host;

private:
    QSize m_hostSize;
};

} // namespace zq::test
