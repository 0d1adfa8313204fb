#pragma once

#include <QObject>

#include <memory>

namespace zq {

class ProviderRegistry;

/// The main window's light/dark flag: true (dark) until start-up applies the stored "isDarkMode" or the
/// main screen's button sets it. Storing the flag is the writer's business, not this notifier's.
class IsDarkModeNotifier final : public QObject {
    Q_OBJECT
public:
    explicit IsDarkModeNotifier(QObject* parent = nullptr);

    static std::unique_ptr<IsDarkModeNotifier> create(ProviderRegistry& registry);

    bool state() const { return m_state; }
    /// Replaces the flag; emits stateChanged when it differs.
    void setState(bool isDark);

Q_SIGNALS:
    void stateChanged(bool isDark);

private:
    bool m_state = true;
};

} // namespace zq
