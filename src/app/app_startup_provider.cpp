/*
 * Computes the main window's start-up record as a coroutine and publishes its progress as
 * NotStarted, Loading, Failed or Ready, emitting stateChanged on every change. A generation
 * counter is bumped on each start. A computation that resumes and finds a newer generation, or
 * finds the provider destroyed, drops its result without touching state. ensureStarted starts only
 * the first run. invalidate restarts at any time, and after a failure it first probes the
 * registry's database and resets it when its open failed. load reads each setting through its own
 * database job, awaiting each one before the next, then hands work to background tasks that log
 * their own errors.
 */
#include "app/app_startup_provider.h"

#include "app/feature_directory.h"
#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/frame_codec.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "shared/services/hotkey_bindings_notifier.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <functional>

namespace zq {

namespace {

    // The key is copied into the job. The result is empty when nothing is stored under it, and a
    // failing job throws at the co_await.
    QCoro::Task<std::optional<QString>> readSetting(db::AppDatabase* database, QString key)
    {
        auto read = database->run([key](db::AppDatabase& d) { return d.settingsDao.getValue(key); });
        co_return co_await read;
    }

    // The arguments are taken by value so they live in the coroutine frame after schedule has
    // returned. work(lang) is called inside the try, so a throw while starting the task and a
    // throw while awaiting it both become one log line with errorPrefix.
    QCoro::Task<> runBackgroundTask(std::function<QCoro::Task<>(QString)> work, QString lang, QString errorPrefix)
    {
        std::optional<QString> error;
        try {
            auto task = work(lang);
            co_await std::move(task);
        } catch (...) {
            error = currentExceptionText();
        }
        if (error)
            logLine(errorPrefix + *error);
    }

    void schedule(const std::function<QCoro::Task<>(QString)>& work, const QString& lang, const QString& errorPrefix)
    {
        // An empty function means that work is not available, and nothing is scheduled.
        if (!work)
            return;
        // Not awaited: runBackgroundTask catches and logs everything itself.
        [[maybe_unused]] auto started = runBackgroundTask(work, lang, errorPrefix);
    }

} // namespace

AppStartupProvider::AppStartupProvider(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

AppStartupProvider::~AppStartupProvider() = default;

std::unique_ptr<AppStartupProvider> AppStartupProvider::create(ProviderRegistry& registry)
{
    return std::make_unique<AppStartupProvider>(registry);
}

void AppStartupProvider::ensureStarted()
{
    // Only the first call starts a computation. In every other status the caller reads the status
    // that is already set.
    if (m_status != Status::NotStarted)
        return;
    setStatus(Status::Loading);
    spawn(compute(++m_generation), LogTag::startup);
}

void AppStartupProvider::invalidate()
{
    // This has to be read before setStatus(Loading) overwrites the status.
    const bool failed = m_status == Status::Failed;
    m_record.reset();
    m_error.clear();
    setStatus(Status::Loading);
    // For example, if generation 1 is still awaiting when invalidate makes it 2, generation 1 sees
    // the mismatch when it resumes and returns without writing record or error.
    const int generation = ++m_generation;
    spawn(failed ? replaceFailedDatabaseThenCompute(generation) : compute(generation), LogTag::startup);
}

void AppStartupProvider::setStatus(Status status)
{
    m_status = status;
    Q_EMIT stateChanged();
}

QCoro::Task<> AppStartupProvider::replaceFailedDatabaseThenCompute(int generation)
{
    // The provider may be destroyed while suspended. The registry pointer is taken before the
    // first await, and members are touched only after self is checked.
    QPointer<AppStartupProvider> self(this);
    ProviderRegistry* registry = &m_registry;
    if (registry->has<db::AppDatabase>()) {
        // A job that does nothing fails exactly when the open failed.
        auto probe = registry->get<db::AppDatabase>().run([] {});
        bool openFailed = false;
        try {
            co_await probe;
        } catch (...) {
            openFailed = true;
        }
        // self is checked first because reading m_generation needs a live object.
        if (!self || generation != m_generation)
            co_return;
        if (openFailed)
            registry->reset<db::AppDatabase>();
    }
    co_await compute(generation);
}

QCoro::Task<> AppStartupProvider::compute(int generation)
{
    QPointer<AppStartupProvider> self(this);
    std::optional<AppStartupRecord> record;
    QString error;
    try {
        // load is called inside the try, so a throw before its first suspension also ends in
        // Failed.
        auto loading = load(m_registry);
        record = co_await std::move(loading);
    } catch (...) {
        error = currentExceptionText();
    }
    if (!self || generation != m_generation)
        co_return;
    // record is empty only when load threw, and error then holds its text.
    if (record) {
        m_record = std::move(record);
        setStatus(Status::Ready);
    } else {
        // The page shows it to the user; the log keeps it for whoever looks into the report later.
        logLine(LogTag::startup + QStringLiteral(" Startup error: ") + error);
        m_error = error;
        setStatus(Status::Failed);
    }
}

QCoro::Task<AppStartupRecord> AppStartupProvider::load(ProviderRegistry& registry)
{
    db::AppDatabase* database = &registry.get<db::AppDatabase>();
    AppStartupRecord record;

    const auto isDark = co_await readSetting(database, Setting::isDarkMode.keyText());
    record.timeMode = co_await readSetting(database, Setting::timeMode.keyText());
    record.libraryMode = co_await readSetting(database, Setting::libraryMode.keyText());
    record.lang = co_await readSetting(database, Setting::kbLanguage.keyText());
    const auto collapsed = co_await readSetting(database, Setting::sectionCollapsed.keyText());
    // An absent setting leaves isDark empty. Any stored text other than "true", "True" for
    // example, gives false.
    if (isDark)
        record.isDark = *isDark == QLatin1String("true");
    if (collapsed)
        record.sectionCollapsed = decodeSectionCollapsed(*collapsed);

    // The order of overlayKinds becomes the order of overlayFrames. A missing or undecodable entry
    // is skipped without a log line.
    for (const QString& kind : AppConstants::overlayKinds()) {
        const auto text = co_await readSetting(database, Setting::overlayFramePrefix + kind);
        if (!text)
            continue;
        const auto frame = decodeFrame(*text);
        if (!frame)
            continue;
        platform::PlatformOverlayService* overlays = platform::platformOverlayService.get();
        // Without an overlay service no frame is tested, and every decoded frame is kept.
        if (overlays && !overlays->isRectOnScreen({ frame->left, frame->top, frame->right, frame->bottom })) {
            logLine(LogTag::startup + QStringLiteral(" Dropping off-screen frame for \"") + kind
                + QStringLiteral("\": ") + frame->toLogText());
            continue;
        }
        record.overlayFrames.emplace_back(kind, *frame);
    }

    // A throw from the bindings load leaves load before anything is scheduled, so the computation
    // fails.
    auto bindings = registry.get<HotkeyBindingsNotifier>().loadFromDb(*database);
    co_await std::move(bindings);

    const QString lang = startupLanguage(record.lang, AppConstants::buildLanguage());
    const FeatureDirectory& features = registry.get<FeatureDirectory>();
    // Both tasks start only after every read and the bindings have succeeded. A retry that
    // succeeds schedules them again.
    schedule(features.importKnowledgeBase, lang, LogTag::knowledgeBase + QStringLiteral(" Import error: "));
    schedule(features.seedReferenceDiagrams, lang, LogTag::diagramSeed + QStringLiteral(" Seed error: "));
    co_return record;
}

QString AppStartupProvider::startupLanguage(const std::optional<QString>& storedLanguage, const QString& buildLanguage)
{
    // A listed build language wins over anything stored. For example, an unlisted build code "xx"
    // with "en" stored gives "en", and with nothing stored gives the setting's default.
    if (AppConstants::languageCodes().contains(buildLanguage))
        return buildLanguage;
    if (storedLanguage)
        return *storedLanguage;
    return Setting::kbLanguage.defaultValue();
}

QMap<QString, bool> AppStartupProvider::decodeSectionCollapsed(const QString& text)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Both a parse error and valid JSON that is not an object, such as "[true]", give an empty
    // map.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError
            ? parseError.errorString() + QStringLiteral(" at offset %1").arg(parseError.offset)
            : QStringLiteral("not a JSON object");
        logLine(LogTag::startup + QStringLiteral(" sectionCollapsed parse error: ") + reason);
        return {};
    }
    QMap<QString, bool> result;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), it.value().isBool() && it.value().toBool());
    return result;
}

} // namespace zq

#include "moc_app_startup_provider.cpp"
