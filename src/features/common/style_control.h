#pragma once

#include "features/common/tick_clock.h"
#include "shared/repositories/overlay_style.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace zq {

class ProviderRegistry;

/// The style control an overlay feature's notifier shares with the others: the four style setters, the
/// save through the StyleRepository 300 ms after the last change (with the values of that moment), and the
/// style load at build. Errors are logged "<tag> <saveName> error: …" and "<tag> _loadStyle error: …".
class StyleControl {
public:
    static constexpr std::chrono::milliseconds saveDelay { 300 };

    struct Hooks {
        /// The style fields of the current state.
        std::function<OverlayStyle()> current;
        /// Writes the style fields into the current state; sends nothing.
        std::function<void(const OverlayStyle&)> apply;
        /// A setter changed the style: the notifier sends its payload.
        std::function<void()> changed;
        /// The operation named in the log line of a failed save.
        QString saveName = QStringLiteral("persistStyle");
    };

    /// `owner` is the notifier holding this control; a load that finishes after it is gone changes nothing,
    /// and a save not yet due when it goes is dropped.
    StyleControl(ProviderRegistry& registry, TickClock& clock, QObject* owner, QString target, OverlayStyle defaults,
        QString tag, Hooks hooks);
    ~StyleControl();
    StyleControl(const StyleControl&) = delete;
    StyleControl& operator=(const StyleControl&) = delete;

    /// Nothing happens when the value equals the current opacity.
    void updateOpacity(double opacity);
    void updateColor(QString color);
    void updateFontSize(double size);
    /// The four defaults at once.
    void resetStyle();

    /// Starts the load without waiting: a stored row replaces the four style fields of the then current
    /// state; nothing is sent. Without a row (or on an error) the state keeps its style.
    void startLoad();

    bool isSavePending() const { return m_saveTimer->isActive(); }
    const OverlayStyle& defaults() const { return m_defaults; }

private:
    void change(const OverlayStyle& next);
    void scheduleSave();
    QCoro::Task<> save(OverlayStyle style);
    QCoro::Task<> load();

    ProviderRegistry& m_registry;
    QPointer<QObject> m_owner;
    QString m_target;
    OverlayStyle m_defaults;
    QString m_tag;
    Hooks m_hooks;
    std::unique_ptr<OneShotTimer> m_saveTimer;
};

} // namespace zq
