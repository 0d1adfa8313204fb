#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zq {
class AppLanguageNotifier;
class ProviderRegistry;
class TimerNotifier;
struct TimerState;
}

namespace zq::ui {

class DeleteGuard;
class ToggleSwitch;

/// The modal editor of the countdown's presets, extend step and end sound. It shows the TimerState live
/// and sends every change to the TimerNotifier at once, so closing it loses nothing; the four time fields
/// keep their text across updates and are lost on closing. Open it with open(); Enter never closes it.
/// A preset's remove button removes it at once and, as the dialog keeps its height, the row above moves
/// down into its place: the remove buttons share one DeleteGuard on the registry's TickClock, so a double
/// click removes one preset.
class PresetEditorDialog final : public QDialog {
public:
    /// Plays the end sound without waiting; empty plays through SoundService::instance().
    using PlayEndSound = std::function<void()>;

    explicit PresetEditorDialog(ProviderRegistry& registry, PlayEndSound playEndSound = {}, QWidget* parent = nullptr);
    ~PresetEditorDialog() override;

    /// A preset as listed: "duration_min_sec" with minutes and seconds, or "duration_minute_one" /
    /// "duration_minutes" for whole minutes.
    static QString formatDuration(int seconds, const QString& lang);

    /// The sum of a minutes and a seconds field, when it lies in 1..5999; nothing otherwise. Empty fields
    /// read as 0; a digit string too long to read counts as above the limit.
    static std::optional<int> readTotal(const QString& minutes, const QString& seconds);

protected:
    bool event(QEvent* event) override;

private:
    struct TimeRow {
        QLineEdit* minutes = nullptr;
        QLineEdit* seconds = nullptr;
        QToolButton* button = nullptr;
    };

    TimeRow addTimeRow(QVBoxLayout* column, char16_t icon, const QString& fieldPrefix, const QString& buttonName,
        void (PresetEditorDialog::*action)());
    QFrame* addDivider(QVBoxLayout* column);
    void refresh();
    void rebuildPresetList(const TimerState& state);
    void styleTimeRow(const TimeRow& row, bool enabled);
    void addPreset();
    QCoro::Task<> removePreset(int index);
    void applyExtend();

    QPointer<TimerNotifier> m_timer;
    QPointer<AppLanguageNotifier> m_language;
    PlayEndSound m_playEndSound;
    QString m_lang;
    DeleteGuard* m_deleteGuard = nullptr;

    QLabel* m_title = nullptr;
    QWidget* m_presetList = nullptr;
    QVBoxLayout* m_presetListLayout = nullptr;
    std::optional<QList<int>> m_listedPresets;
    QString m_listedLang;
    TimeRow m_addRow;
    QLabel* m_extendIcon = nullptr;
    QLabel* m_extendLabel = nullptr;
    QLabel* m_extendValue = nullptr;
    TimeRow m_extendRow;
    QLabel* m_soundIcon = nullptr;
    QLabel* m_soundLabel = nullptr;
    ToggleSwitch* m_soundSwitch = nullptr;
    QPushButton* m_closeButton = nullptr;
    QList<QFrame*> m_dividers;
    QList<QLabel*> m_colons;
    bool m_styledDark = false;
};

} // namespace zq::ui
