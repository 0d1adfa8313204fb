#pragma once

#include "app/app_startup_record.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

/// The main window's start-up record, computed once when first asked for and again only on `invalidate`
/// (the error page's Retry). A computation reads, in this order, "isDarkMode", "timeMode", "libraryMode",
/// "kbLanguage" and "sectionCollapsed", then the saved frames of message, timer, chrono, base and diagram
/// (an undecodable text is skipped, a frame on no monitor is dropped with a log line), then loads the
/// shortcut bindings, and schedules, without waiting, the knowledge-base import and then the
/// reference-diagram seeding in the start-up language. A failed read or bindings load fails the
/// computation.
class AppStartupProvider final : public QObject {
    Q_OBJECT
public:
    enum class Status { NotStarted, Loading, Failed, Ready };

    explicit AppStartupProvider(ProviderRegistry& registry, QObject* parent = nullptr);
    ~AppStartupProvider() override;

    static std::unique_ptr<AppStartupProvider> create(ProviderRegistry& registry);

    Status status() const { return m_status; }
    /// Set while Ready.
    const std::optional<AppStartupRecord>& record() const { return m_record; }
    /// The failure's text while Failed.
    const QString& error() const { return m_error; }

    /// Starts the first computation; later calls do nothing.
    void ensureStarted();
    /// Computes again from the start. A database object whose file failed to open is replaced first,
    /// since a failed open stays with its object.
    void invalidate();

    /// One computation over the registry's database, feature directory and shortcut bindings, with the
    /// on-screen test of platform::platformOverlayService (no service: every frame counts as on screen).
    static QCoro::Task<AppStartupRecord> load(ProviderRegistry& registry);

    /// The build language when it is one of the seven codes, else the stored "kbLanguage", else "fr".
    static QString startupLanguage(const std::optional<QString>& storedLanguage, const QString& buildLanguage);

    /// "sectionCollapsed" as stored: a JSON object whose true values mark collapsed sections. A text that
    /// is not an object logs "[Startup] sectionCollapsed parse error: …" and gives an empty map.
    static QMap<QString, bool> decodeSectionCollapsed(const QString& text);

Q_SIGNALS:
    /// Status, record or error changed.
    void stateChanged();

private:
    QCoro::Task<> compute(int generation);
    QCoro::Task<> replaceFailedDatabaseThenCompute(int generation);
    void setStatus(Status status);

    ProviderRegistry& m_registry;
    Status m_status = Status::NotStarted;
    std::optional<AppStartupRecord> m_record;
    QString m_error;
    int m_generation = 0;
};

} // namespace zq
