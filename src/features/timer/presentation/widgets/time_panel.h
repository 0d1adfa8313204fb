#pragma once

#include "features/timer/domain/timer_state.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace zq {
class AppLanguageNotifier;
class ChronoNotifier;
struct ChronoState;
class IsDarkModeNotifier;
class ProviderRegistry;
class TimeModeNotifier;
class TimerNotifier;
}

namespace zq::ui {

class ActionButton;
struct ThemeColors;
class HeaderModeLabel;
class MiniIconButton;
class PresetEditorDialog;
class SectionCard;
class TimeProgressBar;

/// The Display tab's section that shows and drives the countdown or the stopwatch, as the time mode says:
/// a collapsible card (section key "time") whose header holds the mode selector and the mode's actions and
/// whose body shows the mode's content in a box of fixed height. It keeps no state of its own: it follows
/// the time mode, the language, the theme and both clocks' states, updating its controls in place, and
/// every control calls a notifier operation.
class TimePanel final : public QWidget {
public:
    explicit TimePanel(ProviderRegistry& registry, QWidget* parent = nullptr);
    ~TimePanel() override;

    /// The height of the body box, the same in both modes.
    static constexpr int bodyHeight = 102;
    /// The countdown's reading and bar when it finished, and the stopwatch's at its limit.

protected:
    bool event(QEvent* event) override;

private:
    /// Everything the panel shows, from both clocks' states, the mode, the language and the theme.
    void refresh();
    /// The mode words, and which mode's actions the header shows.
    void refreshModeSelector(bool timerMode, const ThemeColors& c);
    /// The countdown's actions: icons, tooltips, and what a press does in the status shown.
    void refreshTimerActions(const TimerState& t);
    void refreshChronoActions(const ChronoState& ch);
    /// Which of the countdown's body parts show, and the preset row.
    void refreshTimerBody(bool timerMode);
    /// The time editor's arrows: names, whether each may change the duration now, and their look.
    void refreshArrows(const TimerState& t, const ThemeColors& c);
    /// The reading (the countdown's or the stopwatch's) with its colour, and the countdown's bar.
    void refreshReading(const TimerState& t, const ChronoState& ch, bool timerMode, const ThemeColors& c);
    /// What a tick of the countdown changes: its reading (shown in the countdown mode) and the bar's fill.
    void refreshCountdown(const TimerState& t, bool timerMode);
    /// A running countdown's tick: only the reading and the bar depend on what it changed.
    void refreshTick(const TimerState& t);
    /// An interface text in the current language.
    QString text(const char* key) const;
    /// Tells both clocks whether this panel shows them now, so that one nobody sees can sleep.
    void reportShownClock();
    void refreshChips();
    void chainFocusInReadingOrder();
    void openPresetEditor();
    QToolButton* makeArrow(const QString& name, bool up, int step, bool minutes);

    ProviderRegistry& m_registry;
    QPointer<TimerNotifier> m_timer;
    QPointer<ChronoNotifier> m_chrono;
    QPointer<TimeModeNotifier> m_mode;
    QPointer<AppLanguageNotifier> m_language;

    SectionCard* m_card = nullptr;
    HeaderModeLabel* m_timerModeLabel = nullptr;
    HeaderModeLabel* m_chronoModeLabel = nullptr;
    QLabel* m_modeSlash = nullptr;
    ActionButton* m_timerStart = nullptr;
    ActionButton* m_timerExtend = nullptr;
    ActionButton* m_timerReset = nullptr;
    ActionButton* m_timerShow = nullptr;
    ActionButton* m_chronoStart = nullptr;
    ActionButton* m_chronoReset = nullptr;
    ActionButton* m_chronoShow = nullptr;

    QWidget* m_presetRow = nullptr;
    QHBoxLayout* m_chipLayout = nullptr;
    QList<QToolButton*> m_chips;
    std::optional<QList<int>> m_chipPresets;
    MiniIconButton* m_presetEdit = nullptr;
    QWidget* m_minuteArrows = nullptr;
    QWidget* m_secondArrows = nullptr;
    QToolButton* m_minutesUp = nullptr;
    QToolButton* m_minutesDown = nullptr;
    QToolButton* m_secondsUp = nullptr;
    QToolButton* m_secondsDown = nullptr;
    QLabel* m_digits = nullptr;
    TimeProgressBar* m_progress = nullptr;
    QPointer<PresetEditorDialog> m_dialog;
    bool m_styledDark = false;
    /// The countdown's state that the last full refresh showed.
    std::optional<TimerState> m_shownTimer;
};

} // namespace zq::ui
