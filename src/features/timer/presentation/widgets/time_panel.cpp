/*
 * Builds the clock card that switches between the countdown and the stopwatch. The header holds
 * the mode selector and both modes' action buttons; the body holds preset chips, arrow buttons
 * around the reading and a progress bar. refresh() reads all four notifiers, restyles every part
 * and hides what the current mode does not use. A timer change that only moves the remaining
 * seconds of a running countdown takes the shorter refreshTick() path. The panel tells the timer
 * and stopwatch notifiers whether it shows their clock on show, hide, mode change and destruction,
 * and it opens at most one preset editor at a time.
 */
#include "features/timer/presentation/widgets/time_panel.h"

#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "core/utils/spawn.h"
#include "core/utils/time_format.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/timer/presentation/time_mode_notifier.h"
#include "features/timer/presentation/timer_notifier.h"
#include "features/timer/presentation/widgets/preset_editor_dialog.h"
#include "features/timer/presentation/widgets/time_progress_bar.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/header_mode_label.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/unchanged_setters.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    // The section key given to bindSectionCollapse for this card.
    const QString sectionKey = QStringLiteral("time");

} // namespace

TimePanel::TimePanel(ProviderRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_timer(&registry.get<TimerNotifier>())
    , m_chrono(&registry.get<ChronoNotifier>())
    , m_mode(&registry.get<TimeModeNotifier>())
    , m_language(&registry.get<AppLanguageNotifier>())
{
    setObjectName(QStringLiteral("timePanel"));

    // Header: the mode selector, then both modes' actions (only the current mode's are shown).
    auto* selector = new QWidget;
    auto* selectorRow = new QHBoxLayout(selector);
    selectorRow->setContentsMargins(0, 0, 0, 0);
    selectorRow->setSpacing(6);
    // The mode labels capture the notifier through a QPointer, so a click after it is gone does
    // nothing.
    QPointer<TimeModeNotifier> mode = m_mode;
    // The texts are empty here; refreshModeSelector() fills them in the current language.
    m_timerModeLabel = new HeaderModeLabel(QString(), true, [mode] {
        if (mode)
            mode->setMode(TimeMode::timer);
    });
    m_timerModeLabel->setObjectName(QStringLiteral("timerModeLabel"));
    m_modeSlash = new QLabel(QStringLiteral("/"));
    m_modeSlash->setTextFormat(Qt::PlainText);
    m_chronoModeLabel = new HeaderModeLabel(QString(), false, [mode] {
        if (mode)
            mode->setMode(TimeMode::chrono);
    });
    m_chronoModeLabel->setObjectName(QStringLiteral("chronoModeLabel"));
    selectorRow->addWidget(m_timerModeLabel);
    selectorRow->addWidget(m_modeSlash);
    selectorRow->addWidget(m_chronoModeLabel);

    // Each action button is made without a tooltip, with the object name on its inner button.
    // refresh() sets the icons, tooltips and tap actions.
    const auto action = [](MaterialIcon icon, const char* name) {
        auto* button = new ActionButton(icon, QString(), nullptr);
        button->button()->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_timerStart = action(MaterialIcons::playArrow, "timerStartButton");
    m_timerExtend = action(MaterialIcons::moreTime, "timerExtendButton");
    m_timerReset = action(MaterialIcons::restartAlt, "timerResetButton");
    m_timerShow = action(MaterialIcons::visibility, "timerShowButton");
    m_chronoStart = action(MaterialIcons::playArrow, "chronoStartButton");
    m_chronoReset = action(MaterialIcons::restartAlt, "chronoResetButton");
    m_chronoShow = action(MaterialIcons::visibility, "chronoShowButton");

    // Body: the preset row, the time editor and the bar; the stopwatch keeps only the centred reading.
    auto* body = new QWidget;
    // A fixed height keeps the card the same size in both modes, although the stopwatch hides the
    // preset row, arrows and bar. The stretches around the time line keep the reading centred.
    body->setFixedHeight(bodyHeight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 8, 14, 10);
    column->setSpacing(0);

    m_presetRow = new QWidget;
    auto* presetLine = new QHBoxLayout(m_presetRow);
    presetLine->setContentsMargins(0, 0, 0, 0);
    // Six chips, the most the editor allows, fit whole beside the gear in the window's default width.
    presetLine->setSpacing(4);
    // The chips get a layout of their own, filled by refreshChips(); the stretch after it keeps
    // the gear at the right end.
    m_chipLayout = new QHBoxLayout;
    m_chipLayout->setSpacing(4);
    presetLine->addLayout(m_chipLayout);
    presetLine->addStretch(1);
    m_presetEdit = new MiniIconButton(
        MaterialIcons::settings, [this] { openPresetEditor(); }, 26, 16, QString());
    m_presetEdit->button()->setObjectName(QStringLiteral("presetEditButton"));
    m_presetEdit->setIcon(MaterialIcons::settings, true);
    presetLine->addWidget(m_presetEdit);
    column->addWidget(m_presetRow);
    column->addStretch(1);

    auto* timeLine = new QHBoxLayout;
    timeLine->setSpacing(8);
    // Stacks an up and a down button in one widget through makeArrow(). Up steps +1 and down −1,
    // in minutes or in tens of seconds.
    const auto arrows
        = [this](QToolButton*& up, QToolButton*& down, const char* upName, const char* downName, bool minutes) {
              auto* pair = new QWidget;
              auto* stack = new QVBoxLayout(pair);
              stack->setContentsMargins(0, 0, 0, 0);
              stack->setSpacing(0);
              up = makeArrow(QString::fromLatin1(upName), true, 1, minutes);
              down = makeArrow(QString::fromLatin1(downName), false, -1, minutes);
              stack->addWidget(up);
              stack->addWidget(down);
              return pair;
          };
    m_minuteArrows = arrows(m_minutesUp, m_minutesDown, "minutesUpArrow", "minutesDownArrow", true);
    m_secondArrows = arrows(m_secondsUp, m_secondsDown, "secondsUpArrow", "secondsDownArrow", false);
    m_digits = new QLabel;
    m_digits->setObjectName(QStringLiteral("timeDigits"));
    m_digits->setTextFormat(Qt::PlainText);
    m_digits->setAlignment(Qt::AlignCenter);
    // Roboto's figures are tabular by default, so the reading does not shift as it counts.
    QFont digitsFont(QStringLiteral("Roboto"));
    digitsFont.setPixelSize(28);
    digitsFont.setWeight(QFont::Bold);
    m_digits->setFont(digitsFont);
    // Wide enough for "00:00" plus 12 px. With tabular figures, every reading of that form has the
    // same width, so the label never resizes as it counts.
    m_digits->setMinimumWidth(QFontMetrics(digitsFont).horizontalAdvance(QStringLiteral("00:00")) + 12);
    timeLine->addStretch(1);
    timeLine->addWidget(m_minuteArrows);
    timeLine->addWidget(m_digits);
    timeLine->addWidget(m_secondArrows);
    timeLine->addStretch(1);
    column->addLayout(timeLine);
    column->addStretch(1);

    m_progress = new TimeProgressBar;
    m_progress->setObjectName(QStringLiteral("timerProgressBar"));
    column->addWidget(m_progress);

    // All seven action buttons go into the card header; refreshModeSelector() shows one mode's
    // set.
    m_card = new SectionCard(QString(), selector,
        { m_timerStart, m_timerExtend, m_timerReset, m_timerShow, m_chronoStart, m_chronoReset, m_chronoShow }, body,
        false, nullptr);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    // Maximum vertically: the panel takes no more height than its contents ask for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    bindSectionCollapse(*m_card, registry.get<SectionCollapseNotifier>(), sectionKey);
    // Copies the new remaining seconds into the last state shown, then compares it with the new
    // state. Shown running at 45 s, next running at 44 s with nothing else changed: ticked equals
    // next, so only the digits and bar move. A change in status, duration, presets or overlay
    // makes them differ, and no state shown yet fails the first check; both lead to a full
    // refresh. While running, the arrows are disabled whatever the remaining time, so the short
    // path loses nothing.
    connect(m_timer, &TimerNotifier::stateChanged, this, [this](const TimerState& next) {
        TimerState ticked = m_shownTimer.value_or(next);
        ticked.remainingSeconds = next.remainingSeconds;
        if (m_shownTimer && m_shownTimer->status == TimerStatus::running && ticked == next)
            refreshTick(next);
        else
            refresh();
    });
    connect(m_chrono, &ChronoNotifier::stateChanged, this, [this] { refresh(); });
    // A mode change also decides which notifier's clock the panel shows, so it is reported at
    // once.
    connect(m_mode, &TimeModeNotifier::stateChanged, this, [this] {
        refresh();
        reportShownClock();
    });
    connect(m_language, &AppLanguageNotifier::stateChanged, this, [this] { refresh(); });
    // A dark-mode change restyles the whole panel.
    connect(&registry.get<IsDarkModeNotifier>(), &IsDarkModeNotifier::stateChanged, this, [this] { refresh(); });
    refresh();
}

// Neither clock is shown once the panel is gone, so both notifiers are told.
TimePanel::~TimePanel()
{
    if (m_timer)
        m_timer->setShownOnPanel(false);
    if (m_chrono)
        m_chrono->setShownOnPanel(false);
}

// A 26 × 20 arrow with the up or down glyph, taking focus by tab only. Its click calls
// adjustMinutes or adjustSeconds with `step` and does nothing once the timer notifier is gone; the
// notifier itself ignores the step while running.
QToolButton* TimePanel::makeArrow(const QString& name, bool up, int step, bool minutes)
{
    auto* arrow = new QToolButton;
    arrow->setObjectName(name);
    arrow->setFont(MaterialIcons::font(22));
    arrow->setText(QString(QChar(up ? MaterialIcons::keyboardArrowUp : MaterialIcons::keyboardArrowDown)));
    arrow->setFixedSize(26, 20);
    arrow->setFocusPolicy(Qt::TabFocus);
    QPointer<TimerNotifier> timer = m_timer;
    connect(arrow, &QToolButton::clicked, this, [timer, step, minutes] {
        if (!timer)
            return;
        if (minutes)
            timer->adjustMinutes(step);
        else
            timer->adjustSeconds(step);
    });
    return arrow;
}

// Looks up `key` in the current interface language.
QString TimePanel::text(const char* key) const { return zq::tr(QString::fromLatin1(key), m_language->state()); }

// Records the theme being styled for event()'s check first, then stops if any notifier is gone.
// m_shownTimer is set here so the next timer change can be compared with what was drawn.
void TimePanel::refresh()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    if (!m_timer || !m_chrono || !m_mode || !m_language)
        return;
    const TimerState& t = m_timer->state();
    m_shownTimer = t;
    const ChronoState& ch = m_chrono->state();
    const bool timerMode = m_mode->state() == TimeMode::timer;
    const ThemeColors c = ZelqorinTheme::currentColors();
    refreshModeSelector(timerMode, c);
    refreshTimerActions(t);
    refreshChronoActions(ch);
    refreshTimerBody(timerMode);
    refreshArrows(t, c);
    refreshReading(t, ch, timerMode, c);
}

void TimePanel::refreshModeSelector(bool timerMode, const ThemeColors& c)
{
    m_timerModeLabel->setText(text("timer"));
    m_timerModeLabel->setActive(timerMode);
    m_chronoModeLabel->setText(text("chrono"));
    m_chronoModeLabel->setActive(!timerMode);
    setStyleSheetIfChanged(m_modeSlash, QStringLiteral("QLabel { color: %1; }").arg(c.muted.name()));

    for (ActionButton* b : { m_timerStart, m_timerExtend, m_timerReset, m_timerShow })
        b->setVisible(timerMode);
    for (ActionButton* b : { m_chronoStart, m_chronoReset, m_chronoShow })
        b->setVisible(!timerMode);
}

// Binds each timer action to the state as shown. With a zero duration, the start button gets an
// empty function instead of an action.
void TimePanel::refreshTimerActions(const TimerState& t)
{
    QPointer<TimerNotifier> timer = m_timer;
    const bool timerRunning = t.status == TimerStatus::running;
    m_timerStart->setIcon(timerRunning ? MaterialIcons::pause : MaterialIcons::playArrow);
    m_timerStart->setTooltip(text(timerRunning ? "pause" : "start"));
    // The press acts on the status shown, not on whatever the status is by the time it lands.
    m_timerStart->setOnTap(t.durationSeconds == 0 ? std::function<void()>() : [timer, timerRunning] {
        if (!timer)
            return;
        if (timerRunning)
            timer->pause();
        else
            timer->start();
    });
    m_timerExtend->setTooltip(text("timer_extend") + QStringLiteral(" (+")
        + TimerState::formatPresetLabel(t.extendSeconds) + QStringLiteral(")"));
    // Extend is bound only when running or paused, the statuses in which the notifier extends.
    const bool extendable = timerRunning || t.status == TimerStatus::paused;
    m_timerExtend->setOnTap(extendable ? std::function<void()>([timer] {
        if (timer)
            timer->extend();
    })
                                       : std::function<void()>());
    m_timerReset->setTooltip(text("reset_timer"));
    // Reset is bound unless the timer is idle and full. Idle at 300 of 300 s leaves it unbound;
    // paused at 120 of 300 s, or finished, binds it.
    const bool resettable = !(t.status == TimerStatus::idle && t.remainingSeconds == t.durationSeconds);
    m_timerReset->setOnTap(resettable ? std::function<void()>([timer] {
        if (timer)
            timer->reset();
    })
                                      : std::function<void()>());
    m_timerShow->setIcon(t.isOverlayVisible ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
    m_timerShow->setTooltip(text(t.isOverlayVisible ? "hide_overlay" : "show_overlay"));
    // Show is bound when there is a duration or the overlay is already up, so a visible overlay
    // can always be hidden. toggleOverlay() returns a task that spawn runs under the timer's log
    // tag without waiting.
    m_timerShow->setOnTap(t.durationSeconds != 0 || t.isOverlayVisible ? std::function<void()>([timer] {
        if (timer)
            spawn(timer->toggleOverlay(), TimerNotifier::tag(), QStringLiteral("toggleOverlay"));
    })
                                                                       : std::function<void()>());
}

// The stopwatch's start and show are always bound; reset only when it is not idle or has elapsed
// time.
void TimePanel::refreshChronoActions(const ChronoState& ch)
{
    QPointer<ChronoNotifier> chrono = m_chrono;
    const bool chronoRunning = ch.status == ChronoStatus::running;
    m_chronoStart->setIcon(chronoRunning ? MaterialIcons::pause : MaterialIcons::playArrow);
    m_chronoStart->setTooltip(text(chronoRunning ? "pause" : "start"));
    m_chronoStart->setOnTap([chrono, chronoRunning] {
        if (!chrono)
            return;
        if (chronoRunning)
            chrono->pause();
        else
            chrono->start();
    });
    m_chronoReset->setTooltip(text("reset_stopwatch"));
    m_chronoReset->setOnTap(ch.status != ChronoStatus::idle || ch.elapsedSeconds != 0 ? std::function<void()>([chrono] {
        if (chrono)
            chrono->reset();
    })
                                                                                      : std::function<void()>());
    m_chronoShow->setIcon(ch.isOverlayVisible ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
    m_chronoShow->setTooltip(text(ch.isOverlayVisible ? "hide_overlay" : "show_overlay"));
    m_chronoShow->setOnTap([chrono] {
        if (chrono)
            spawn(chrono->toggleOverlay(), ChronoNotifier::tag(), QStringLiteral("toggleOverlay"));
    });
}

// In stopwatch mode only the reading stays. The chips are refreshed in both modes, so they match
// the presets when timer mode returns.
void TimePanel::refreshTimerBody(bool timerMode)
{
    m_presetRow->setVisible(timerMode);
    m_minuteArrows->setVisible(timerMode);
    m_secondArrows->setVisible(timerMode);
    m_progress->setVisible(timerMode);
    m_presetEdit->setTooltip(text("edit_presets"));
    refreshChips();
}

// Disabled arrows use the surface colour faded to alpha 0.2 on dark themes and 0.3 on light ones.
void TimePanel::refreshArrows(const TimerState& t, const ThemeColors& c)
{
    const bool timerRunning = t.status == TimerStatus::running;
    const QColor faded = [&] {
        QColor f = c.onSurface;
        f.setAlphaF(ZelqorinTheme::currentIsDark() ? 0.2 : 0.3);
        return f;
    }();
    const auto styleArrow = [&](QToolButton* arrow, bool enabled) {
        arrow->setEnabled(enabled);
        setCursorIfChanged(arrow, enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setStyleSheetIfChanged(arrow,
            QStringLiteral("QToolButton { background: transparent; border: none; color: %1; }"
                           "QToolButton:hover { background: %2; border-radius: 4px; }")
                .arg(enabled ? c.accent.name() : rgba(faded, faded.alphaF()), rgba(c.accent, 0.12)));
    };
    // Named after the field they change and the step, from the table's "Min" and "Sec": the glyphs are
    // private-use code points that a screen reader cannot read.
    const QString minus = QString(QChar(0x2212));
    // The down arrows put U+2212, the minus sign, before the step rather than a hyphen. The
    // seconds names say 10, matching the ten-second step.
    setAccessibleNameIfChanged(m_minutesUp, text("min_hint") + QStringLiteral(" +1"));
    setAccessibleNameIfChanged(m_minutesDown, text("min_hint") + QLatin1Char(' ') + minus + QLatin1Char('1'));
    setAccessibleNameIfChanged(m_secondsUp, text("sec_hint") + QStringLiteral(" +10"));
    setAccessibleNameIfChanged(m_secondsDown, text("sec_hint") + QLatin1Char(' ') + minus + QStringLiteral("10"));
    styleArrow(m_minutesUp, !timerRunning);
    // Minutes down needs at least one whole minute remaining: 59 s gives 59 / 60 = 0 and disables
    // it. Seconds down needs a duration of at least 10 s. All four arrows are disabled while
    // running.
    styleArrow(m_minutesDown, !timerRunning && t.remainingSeconds / 60 > 0);
    styleArrow(m_secondsUp, !timerRunning);
    styleArrow(m_secondsDown, !timerRunning && t.durationSeconds >= 10);
}

// In timer mode the digits and bar come from refreshCountdown(); in stopwatch mode the label shows
// the stopwatch reading. The reading takes the error colour when the countdown has finished, or
// when the stopwatch has reached its maximum.
void TimePanel::refreshReading(const TimerState& t, const ChronoState& ch, bool timerMode, const ThemeColors& c)
{
    refreshCountdown(t, timerMode);
    if (!timerMode)
        m_digits->setText(ch.formattedTime());
    const bool finished = t.status == TimerStatus::finished;
    const bool alarm = timerMode ? finished : ch.elapsedSeconds >= ChronoState::maxSeconds;
    setStyleSheetIfChanged(m_digits,
        QStringLiteral("QLabel { color: %1; background: transparent; font-weight: 700; }")
            .arg((alarm ? c.error : c.lightAccent).name()));
    // The bar takes the error colour whenever the timer is finished, even while hidden in
    // stopwatch mode.
    m_progress->setColors(finished ? c.error : c.accent, c.border);
}

// The bar shows the remaining share of the duration: 90 of 300 s gives 0.3. A duration below 1
// gives 0 and avoids dividing by zero. The bar is updated in both modes, the digits only in timer
// mode.
void TimePanel::refreshCountdown(const TimerState& t, bool timerMode)
{
    if (timerMode)
        m_digits->setText(formatMmSs(t.remainingSeconds));
    m_progress->setFraction(t.durationSeconds < 1 ? 0.0 : double(t.remainingSeconds) / t.durationSeconds);
}

// Stores the ticked state so the next comparison starts from it. A gone mode notifier counts as
// stopwatch mode and leaves the digits alone.
void TimePanel::refreshTick(const TimerState& t)
{
    m_shownTimer = t;
    refreshCountdown(t, m_mode && m_mode->state() == TimeMode::timer);
}

// Rebuilds the chips only when the preset list differs from the one they were made for, then
// restyles each on every call. The chip equal to the duration is highlighted: with presets 60 and
// 300 and a 300 s duration, only the 300 chip is. All chips are disabled while running.
void TimePanel::refreshChips()
{
    const TimerState& t = m_timer->state();
    if (m_chipPresets != t.presets) {
        // Deleted later: a chip's own press may be what is being delivered.
        for (QToolButton* chip : std::as_const(m_chips)) {
            chip->hide();
            chip->setParent(nullptr);
            chip->deleteLater();
        }
        m_chips.clear();
        QPointer<TimerNotifier> timer = m_timer;
        for (const int seconds : t.presets) {
            auto* chip = new QToolButton;
            chip->setObjectName(QStringLiteral("presetChip"));
            chip->setProperty("seconds", seconds);
            chip->setText(TimerState::formatPresetLabel(seconds));
            chip->setFocusPolicy(Qt::TabFocus);
            // The running check is made when the click lands, not when the chip was built. A click
            // sets the duration, which stops the ticks and leaves the timer idle.
            connect(chip, &QToolButton::clicked, this, [timer, seconds] {
                if (timer && timer->state().status != TimerStatus::running)
                    timer->setDuration(seconds);
            });
            m_chipLayout->addWidget(chip);
            m_chips.append(chip);
        }
        m_chipPresets = t.presets;
        // New chips join the focus chain at the end, so the order is set again after every
        // rebuild.
        chainFocusInReadingOrder();
    }
    const ThemeColors c = ZelqorinTheme::currentColors();
    const bool running = t.status == TimerStatus::running;
    for (QToolButton* chip : std::as_const(m_chips)) {
        const bool selected = chip->property("seconds").toInt() == t.durationSeconds;
        chip->setEnabled(!running);
        setCursorIfChanged(chip, running ? Qt::ArrowCursor : Qt::PointingHandCursor);
        const QString fill = selected ? rgba(c.accent, 0.18) : QStringLiteral("transparent");
        const QString border = selected ? rgba(c.accent, 0.25) : c.border.name();
        const QColor ink = selected ? c.lightAccent : running ? c.muted : c.secondaryText;
        setStyleSheetIfChanged(chip,
            QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 11px;"
                           " color: %3; font-size: 12px; font-weight: %4; padding: 2px 5px; }")
                .arg(fill, border, ink.name(), selected ? QStringLiteral("600") : QStringLiteral("500")));
        // The chip shows the short label, which is the same in every language; a screen reader says the
        // duration in the interface language, as the preset editor lists it.
        setAccessibleNameIfChanged(
            chip, PresetEditorDialog::formatDuration(chip->property("seconds").toInt(), m_language->state()));
    }
}

// Links the tab order pair by pair: mode labels, all seven action buttons, chips, the gear, then
// the four arrows.
void TimePanel::chainFocusInReadingOrder()
{
    // The chips are made after the rest (and anew when the presets change), so the focus chain, which follows
    // creation, would put them after the arrows below them.
    QList<QWidget*> order { m_timerModeLabel, m_chronoModeLabel };
    for (ActionButton* b :
        { m_timerStart, m_timerExtend, m_timerReset, m_timerShow, m_chronoStart, m_chronoReset, m_chronoShow })
        order.append(b->button());
    for (QToolButton* chip : std::as_const(m_chips))
        order.append(chip);
    order << m_presetEdit->button() << m_minutesUp << m_minutesDown << m_secondsUp << m_secondsDown;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TimePanel::openPresetEditor()
{
    // An editor made here that still exists is brought to the front instead of opening a second
    // one.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // No sound callback is passed, so the dialog plays through SoundService. It deletes itself on
    // close, and open() shows it window-modal and returns at once.
    auto* dialog = new PresetEditorDialog(m_registry, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

// Theme changes are applied before the base handling. Show and Hide are reported after it, so
// isVisible() already gives the new state.
bool TimePanel::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        refresh();
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        reportShownClock();
    return handled;
}

// The timer is told it is shown only when the panel is visible in timer mode, and the stopwatch
// only when the panel is visible in stopwatch mode. A gone mode notifier counts as stopwatch mode.
void TimePanel::reportShownClock()
{
    // Hidden (another tab, or the window closed), the panel shows neither clock; shown, the mode's one.
    const bool shown = isVisible();
    const bool timerMode = m_mode && m_mode->state() == TimeMode::timer;
    if (m_timer)
        m_timer->setShownOnPanel(shown && timerMode);
    if (m_chrono)
        m_chrono->setShownOnPanel(shown && !timerMode);
}

} // namespace zq::ui
