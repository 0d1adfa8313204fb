#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class DeleteGuard;
class HotkeyRecorderWidget;
class StyleSection;

/// The fourth tab: the styles of the message, the countdown and stopwatch (together, showing the
/// countdown's), and the "base" overlays; one opacity for those four; the two global shortcuts; the about
/// line. It stores nothing: each change goes to the notifier owning the value, and the tab redraws from
/// their states (programmatic updates never echo back as changes). Clearing a shortcut hides its clear
/// button and widens the chip under the pointer, so the clear buttons and the chips share one DeleteGuard:
/// a double click on a clear button does not start recording.
class SettingsTab final : public QWidget {
public:
    explicit SettingsTab(zq::ProviderRegistry& registry, QWidget* parent = nullptr);

    /// The slider value (thousandths) as the nearest multiple of 0.05, halves away from zero; counted in
    /// whole numbers so that the ties do not depend on binary fractions (0.725 * 20 is 14.499… in double).
    static double roundedOpacity(int thousandths);
    /// The opacity slider counts thousandths.
    static constexpr int opacitySteps = 1000;

    /// A style section by its key ("settings_message", "settings_timer", "settings_base").
    StyleSection* styleSection(const QString& key) const;
    QSlider* opacitySlider() const { return m_opacity; }
    QLabel* opacityLabel() const { return m_opacityLabel; }
    /// The recorder of "hideAll" or "timerToggle".
    HotkeyRecorderWidget* recorder(const QString& action) const;
    QPushButton* aboutLink() const { return m_about; }
    const DeleteGuard& deleteGuard() const { return *m_deleteGuard; }

    /// The host of the maker's site (a build setting).
    static QString makerHost();

protected:
    bool event(QEvent* event) override;

private:
    void addStyleSections(QVBoxLayout* column);
    QFrame* buildOpacityBox();
    QFrame* buildShortcutBox();
    void retranslate();
    void restyle();
    void syncMessage();
    void syncTimer();
    void syncBase();
    void syncOpacity();
    void syncBindings();
    void onOpacityMoved(int thousandths);

    zq::ProviderRegistry& m_registry;
    DeleteGuard* m_deleteGuard = nullptr;
    QString m_lang;
    bool m_styledDark = true;

    StyleSection* m_messageSection = nullptr;
    StyleSection* m_timerSection = nullptr;
    StyleSection* m_baseSection = nullptr;
    QList<QFrame*> m_boxes;
    QLabel* m_opacityIcon = nullptr;
    QSlider* m_opacity = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QLabel* m_shortcutTitle = nullptr;
    QLabel* m_hideAllLabel = nullptr;
    QLabel* m_timerToggleLabel = nullptr;
    HotkeyRecorderWidget* m_hideAll = nullptr;
    HotkeyRecorderWidget* m_timerToggle = nullptr;
    QFrame* m_divider = nullptr;
    QLabel* m_aboutName = nullptr;
    QPushButton* m_about = nullptr;
};

} // namespace zq::ui
