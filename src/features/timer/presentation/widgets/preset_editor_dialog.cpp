/*
 * Builds a modal dialog that edits the countdown's presets, extend step and end sound, and sends
 * each edit straight to the TimerNotifier. Every timer or language change calls refresh(), which
 * sets the text and colour of every widget for the current language and theme. Inside it,
 * rebuildPresetList() makes the rows anew only when the preset list or the language differs from
 * what was last listed. The add and extend rows read their two digit fields through readTotal()
 * and clear them only after a value was handed on. Remove buttons go through the shared
 * DeleteGuard, and event() runs refresh() again on a theme change.
 */
#include "features/timer/presentation/widgets/preset_editor_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/common/tick_clock.h"
#include "features/timer/domain/timer_state.h"
#include "features/timer/presentation/timer_notifier.h"
#include "features/timer/presentation/widgets/digits_only_validator.h"
#include "features/timer/presentation/widgets/toggle_switch.h"
#include "shared/services/sound_service.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/material_icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    // A label that shows `icon` as one character of the icon font at 20 px. It is fixed at 24 px
    // wide so the icons of the extend, sound and preset rows line up in one column.
    QLabel* iconLabel(MaterialIcon icon)
    {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setFont(MaterialIcons::font(20));
        label->setText(QString(QChar(icon)));
        label->setFixedWidth(24);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }

    /// The outlined form of a glyph the font ships filled only, in `color`.
    void setOutlinedGlyph(QLabel* label, MaterialIcon icon, const QColor& color)
    {
        // Replaces what the label showed with a 20 px pixmap rendered for the label's device pixel
        // ratio, so the outline stays sharp on high-density screens. refresh() and
        // rebuildPresetList() call it on every pass, which picks up the current colour.
        label->setPixmap(MaterialIcons::outlinedPixmap(icon, 20, color, label->devicePixelRatioF()));
    }

    // Plain text, so translated strings and formatted durations are never read as rich-text
    // markup.
    QLabel* textLabel()
    {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        return label;
    }

} // namespace

// The timer and language notifiers are held through QPointer, so every handler below checks them
// and does nothing once either is gone.
PresetEditorDialog::PresetEditorDialog(ProviderRegistry& registry, PlayEndSound playEndSound, QWidget* parent)
    : QDialog(parent)
    , m_timer(&registry.get<TimerNotifier>())
    , m_language(&registry.get<AppLanguageNotifier>())
    , m_playEndSound(std::move(playEndSound))
{
    // Made here, not among the member initialisers: a child added to this widget sends it an event, which
    // event() handles with the members below.
    m_deleteGuard = new DeleteGuard([&clock = registry.get<TickClock>()] { return clock.now(); }, this);
    // An empty callback is replaced here, so m_playEndSound can always be called by the time the
    // sound switch can be clicked.
    if (!m_playEndSound)
        m_playEndSound = [] {
            // Hands the SoundService's timer-end task to spawn under the timer's log tag and
            // returns without waiting for the sound.
            spawn(SoundService::instance().playTimerEnd(), LogTag::timerNotifier, QStringLiteral("playTimerEnd"));
        };
    setObjectName(QStringLiteral("presetEditorDialog"));
    setModal(true);

    // From top to bottom: the title; a 300 px column holding the preset list, add row, extend line
    // and row, and sound line, separated by dividers; then the close button at the right.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(14);
    m_title = textLabel();
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    outer->addWidget(m_title);

    // The column is fixed at 300 px, so the content keeps one width whatever the preset rows or
    // the translations hold.
    auto* content = new QWidget;
    content->setFixedWidth(300);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    outer->addWidget(content);

    // Filled only by rebuildPresetList(), with either the preset rows or the single "no_presets"
    // label.
    m_presetList = new QWidget;
    m_presetListLayout = new QVBoxLayout(m_presetList);
    m_presetListLayout->setContentsMargins(0, 0, 0, 0);
    m_presetListLayout->setSpacing(2);
    column->addWidget(m_presetList);

    addDivider(column);
    // With the prefix "preset" the fields are named presetMinutesField and presetSecondsField; the
    // button calls addPreset().
    m_addRow = addTimeRow(column, MaterialIcons::add, QStringLiteral("preset"), QStringLiteral("addPresetButton"),
        &PresetEditorDialog::addPreset);
    addDivider(column);

    auto* extendLine = new QHBoxLayout;
    extendLine->setSpacing(8);
    // The extend line shows the stored step as "+" and its preset label. The time row below takes
    // a new step, which applyExtend() applies from the check button.
    m_extendIcon = iconLabel(MaterialIcons::moreTime);
    m_extendLabel = textLabel();
    m_extendValue = textLabel();
    m_extendValue->setObjectName(QStringLiteral("extendValueLabel"));
    extendLine->addWidget(m_extendIcon);
    extendLine->addWidget(m_extendLabel, 1);
    extendLine->addWidget(m_extendValue);
    column->addLayout(extendLine);
    m_extendRow = addTimeRow(column, MaterialIcons::check, QStringLiteral("extend"),
        QStringLiteral("applyExtendButton"), &PresetEditorDialog::applyExtend);
    addDivider(column);

    auto* soundLine = new QHBoxLayout;
    soundLine->setSpacing(8);
    // Starts with the volume-off glyph as text; the first refresh() replaces it with the outlined
    // pixmap for the stored state.
    m_soundIcon = iconLabel(MaterialIcons::volumeOff);
    m_soundIcon->setObjectName(QStringLiteral("soundIcon"));
    m_soundLabel = textLabel();
    m_soundSwitch = new ToggleSwitch;
    m_soundSwitch->setObjectName(QStringLiteral("soundSwitch"));
    soundLine->addWidget(m_soundIcon);
    soundLine->addWidget(m_soundLabel, 1);
    soundLine->addWidget(m_soundSwitch);
    column->addLayout(soundLine);
    // clicked, not toggled: only the user's turn plays the sound, never a sync of the stored value.
    connect(m_soundSwitch, &ToggleSwitch::clicked, this, [this](bool on) {
        // Does nothing once the notifier is gone. Otherwise it stores the new value and, only when
        // switched on, plays the end sound once as a preview.
        if (!m_timer)
            return;
        m_timer->updateSoundEnabled(on);
        if (on)
            m_playEndSound();
    });

    m_closeButton = new QPushButton;
    m_closeButton->setObjectName(QStringLiteral("presetEditorCloseButton"));
    m_closeButton->setProperty("zqRole", QStringLiteral("filled"));
    // Enter in a field must not close the dialog: no button is a default one.
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Disabled before accept(), so a second press while the dialog closes cannot reach accept()
    // again.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        m_closeButton->setEnabled(false);
        accept();
    });
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_closeButton);
    outer->addLayout(actions);

    // The timer emits on every tick while running, so refresh() runs once a second then.
    // rebuildPresetList() still leaves unchanged rows alone, so the remove buttons and the time
    // fields' text survive between ticks.
    connect(m_timer, &TimerNotifier::stateChanged, this, [this] { refresh(); });
    connect(m_language, &AppLanguageNotifier::stateChanged, this, [this] { refresh(); });
    // Fills every text, colour and the preset list before the dialog is first shown.
    refresh();
}

PresetEditorDialog::~PresetEditorDialog() = default;

// 90 s gives m = 1 and r = 30, so "duration_min_sec" with 1 and 30. 60 s gives
// "duration_minute_one" with 1. 300 s goes through trCount with "duration_minutes" and 5.
QString PresetEditorDialog::formatDuration(int seconds, const QString& lang)
{
    const int m = seconds / 60;
    const int r = seconds % 60;
    if (r != 0)
        return zq::tr(QStringLiteral("duration_min_sec"), lang, m, r);
    if (m == 1)
        return zq::tr(QStringLiteral("duration_minute_one"), lang, m);
    return zq::trCount(QStringLiteral("duration_minutes"), lang, m);
}

std::optional<int> PresetEditorDialog::readTotal(const QString& minutes, const QString& seconds)
{
    // An empty field reads as 0, so "" and "45" give 45. Text that toLongLong cannot read, such as
    // a number beyond qint64, gives nothing.
    const auto read = [](const QString& text) -> std::optional<qint64> {
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    };
    const auto m = read(minutes);
    const auto s = read(seconds);
    // Overlong digit strings do not read; they are far above the limit, not 0.
    if (!m || !s || *m < 0 || *s < 0 || *m > TimerState::maxSeconds || *s > TimerState::maxSeconds)
        return std::nullopt;
    // Both parts were bounded by 5999 above, so *m * 60 stays small. "2" and "30" give 150; "99"
    // and "59" give 5999; "100" and "0" give 6000, which fails below; two empty fields give 0,
    // which fails too.
    const qint64 total = *m * 60 + *s;
    if (total <= 0 || total > TimerState::maxSeconds)
        return std::nullopt;
    return int(total);
}

// Builds one row: minutes field, colon, seconds field and a 36 px icon button that calls `action`
// on this dialog. The fields are named from `fieldPrefix`, and each keeps digits only through a
// DigitsOnlyValidator parented to it.
PresetEditorDialog::TimeRow PresetEditorDialog::addTimeRow(QVBoxLayout* column, char16_t icon,
    const QString& fieldPrefix, const QString& buttonName, void (PresetEditorDialog::*action)())
{
    TimeRow row;
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const auto field = [this](const QString& name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setAlignment(Qt::AlignCenter);
        // ImhDigitsOnly asks on-screen keyboards for a digit layout; the validator still filters
        // pasted text.
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        edit->setValidator(new DigitsOnlyValidator(edit));
        return edit;
    };
    row.minutes = field(fieldPrefix + QStringLiteral("MinutesField"));
    row.seconds = field(fieldPrefix + QStringLiteral("SecondsField"));
    auto* colon = textLabel();
    colon->setText(QStringLiteral(":"));
    // Kept in m_colons so refresh() can recolour it.
    m_colons.append(colon);
    row.button = new QToolButton;
    row.button->setObjectName(buttonName);
    row.button->setFixedSize(36, 36);
    row.button->setFont(MaterialIcons::font(20));
    row.button->setText(QString(QChar(icon)));
    // Tab focus only: a click on the button leaves focus in the field where the value was typed.
    row.button->setFocusPolicy(Qt::TabFocus);
    connect(row.button, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    line->addWidget(row.minutes, 1);
    line->addWidget(colon);
    line->addWidget(row.seconds, 1);
    line->addWidget(row.button);
    column->addLayout(line);
    return row;
}

// A 1 px frame whose colour refresh() sets through m_dividers.
QFrame* PresetEditorDialog::addDivider(QVBoxLayout* column)
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    m_dividers.append(line);
    column->addWidget(line);
    return line;
}

// Only the button is enabled or disabled; the fields stay editable either way. The hints come from
// m_lang, so refresh() must set m_lang before calling this.
void PresetEditorDialog::styleTimeRow(const TimeRow& row, bool enabled)
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    row.button->setEnabled(enabled);
    row.button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    row.button->setStyleSheet(enabled
            ? QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 8px; }")
                  .arg(rgba(c.accent, 0.15), c.accent.name())
            : QStringLiteral("QToolButton { background: transparent; color: %1; border: none; border-radius: 8px; }")
                  .arg(rgba(c.muted, 0.6)));
    const QString minHint = zq::tr(QStringLiteral("min_hint"), m_lang);
    const QString secHint = zq::tr(QStringLiteral("sec_hint"), m_lang);
    row.minutes->setPlaceholderText(minHint);
    row.minutes->setAccessibleName(minHint);
    row.seconds->setPlaceholderText(secHint);
    row.seconds->setAccessibleName(secHint);
}

// The theme being styled is recorded for event()'s themeChanged() check before anything else. This
// way it is updated even when a notifier is gone and nothing else is redrawn.
void PresetEditorDialog::refresh()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    if (!m_timer || !m_language)
        return;
    const TimerState& state = m_timer->state();
    // Set here, before rebuildPresetList() and styleTimeRow(), which both read it.
    m_lang = m_language->state();
    const ThemeColors c = ZelqorinTheme::currentColors();

    const QString title = zq::tr(QStringLiteral("timer_presets"), m_lang);
    setWindowTitle(title);
    m_title->setText(title);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.onSurface.name()));
    for (QFrame* divider : std::as_const(m_dividers))
        divider->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(c.border.name()));
    for (QLabel* colon : std::as_const(m_colons))
        colon->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.secondaryText.name()));

    rebuildPresetList(state);

    // With six presets, canAdd is false: the add button is disabled and its tooltip becomes
    // "max_presets" counted with 6.
    const bool canAdd = state.presets.size() < TimerNotifier::maxPresets;
    styleTimeRow(m_addRow, canAdd);
    const QString addTip = canAdd ? zq::tr(QStringLiteral("add_preset"), m_lang)
                                  : zq::trCount(QStringLiteral("max_presets"), m_lang, TimerNotifier::maxPresets);
    m_addRow.button->setToolTip(addTip);
    m_addRow.button->setAccessibleName(addTip);

    const QString iconSheet = QStringLiteral("QLabel { color: %1; }").arg(c.accent.name());
    const QString textSheet = QStringLiteral("QLabel { color: %1; }").arg(c.onSurface.name());
    m_extendIcon->setStyleSheet(iconSheet);
    m_extendLabel->setText(zq::tr(QStringLiteral("timer_extend_amount"), m_lang));
    m_extendLabel->setStyleSheet(textSheet);
    m_extendValue->setText(QStringLiteral("+") + TimerState::formatPresetLabel(state.extendSeconds));
    m_extendValue->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(c.lightAccent.name()));
    // Always enabled: any valid step replaces the old one.
    styleTimeRow(m_extendRow, true);
    const QString saveTip = zq::tr(QStringLiteral("save"), m_lang);
    m_extendRow.button->setToolTip(saveTip);
    m_extendRow.button->setAccessibleName(saveTip);

    setOutlinedGlyph(m_soundIcon, state.soundEnabled ? MaterialIcons::volumeUp : MaterialIcons::volumeOff, c.accent);
    m_soundLabel->setText(zq::tr(QStringLiteral("timer_sound"), m_lang));
    m_soundLabel->setStyleSheet(textSheet);
    m_soundSwitch->setAccessibleName(m_soundLabel->text());
    {
        // Signals are blocked while the stored value is applied, so the sync emits nothing from
        // the switch. Only a user's click reaches the handler in the constructor.
        const QSignalBlocker quiet(m_soundSwitch);
        m_soundSwitch->setChecked(state.soundEnabled);
    }
    m_soundSwitch->update();

    m_closeButton->setText(zq::tr(QStringLiteral("close"), m_lang));
}

// Refills the list from state.presets when needed, then recolours what is there. m_listedPresets
// starts empty, so the first call always builds, even for an empty list, which shows the
// "no_presets" label.
void PresetEditorDialog::rebuildPresetList(const TimerState& state)
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    // Rows are made anew only when the list or the language changed; colours are set on every pass.
    if (m_listedPresets != state.presets || m_listedLang != m_lang) {
        // The old rows leave the tree at once but are deleted later: the press that removed a preset
        // is still being delivered to its button.
        while (QLayoutItem* item = m_presetListLayout->takeAt(0)) {
            if (QWidget* row = item->widget()) {
                row->hide();
                row->setParent(nullptr);
                row->deleteLater();
            }
            delete item;
        }
        if (state.presets.isEmpty()) {
            auto* empty = textLabel();
            empty->setObjectName(QStringLiteral("noPresetsLabel"));
            empty->setText(zq::tr(QStringLiteral("no_presets"), m_lang));
            m_presetListLayout->addWidget(empty);
        }
        for (int i = 0; i < state.presets.size(); ++i) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("presetRow"));
            // The seconds are stored on the row so the styling pass below can name the remove
            // button without the state.
            row->setProperty("seconds", state.presets.at(i));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto* icon = iconLabel(MaterialIcons::timer);
            icon->setObjectName(QStringLiteral("presetRowIcon"));
            auto* text = textLabel();
            text->setObjectName(QStringLiteral("presetRowText"));
            text->setText(formatDuration(state.presets.at(i), m_lang));
            auto* remove = new QToolButton;
            remove->setObjectName(QStringLiteral("presetRemoveButton"));
            remove->setFont(MaterialIcons::font(18));
            remove->setText(QString(QChar(MaterialIcons::close)));
            remove->setFixedSize(28, 28);
            remove->setCursor(Qt::PointingHandCursor);
            remove->setFocusPolicy(Qt::TabFocus);
            m_deleteGuard->guard(remove);
            // The row captures its index, not its value. Rows are rebuilt whenever the list
            // changes, so an index always matches the list they were built from. The press goes
            // through the DeleteGuard this button was registered with just above. That way the
            // second press of a double click does not also remove the row that moved into its
            // place.
            connect(remove, &QToolButton::clicked, this, [this, i] {
                m_deleteGuard->start(
                    [this, i] { return removePreset(i); }, LogTag::timerNotifier, QStringLiteral("removePreset"));
            });
            line->addWidget(icon);
            line->addWidget(text, 1);
            line->addWidget(remove);
            m_presetListLayout->addWidget(row);
        }
        // Remembered so the next pass can tell whether a rebuild is needed.
        m_listedPresets = state.presets;
        m_listedLang = m_lang;
    }
    for (int i = 0; i < m_presetListLayout->count(); ++i) {
        QWidget* row = m_presetListLayout->itemAt(i)->widget();
        if (!row)
            continue;
        // Only the "no_presets" entry is a bare QLabel; preset rows are plain QWidgets, so the
        // cast tells them apart.
        if (auto* empty = qobject_cast<QLabel*>(row)) {
            empty->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.muted.name()));
            continue;
        }
        if (auto* icon = row->findChild<QLabel*>(QStringLiteral("presetRowIcon")))
            setOutlinedGlyph(icon, MaterialIcons::timer, c.secondaryText);
        if (auto* text = row->findChild<QLabel*>(QStringLiteral("presetRowText")))
            text->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.onSurface.name()));
        if (auto* remove = row->findChild<QToolButton*>(QStringLiteral("presetRemoveButton"))) {
            // Each names its own preset: a list of buttons all called "Delete" tells a screen reader nothing.
            remove->setAccessibleName(zq::tr(QStringLiteral("delete"), m_lang) + QLatin1Char(' ')
                + formatDuration(row->property("seconds").toInt(), m_lang));
            remove->setStyleSheet(QStringLiteral("QToolButton { background: transparent; color: %1; border: none; }"
                                                 "QToolButton:hover { background: %2; border-radius: 6px; }")
                                      .arg(c.accent.name(), rgba(c.accent, 0.12)));
        }
    }
}

// The six-preset limit is checked again here, although refresh() disables the button at six.
// Invalid or empty fields return with their text kept. Otherwise the fields are cleared, even when
// the notifier ignores the value as a duplicate.
void PresetEditorDialog::addPreset()
{
    if (!m_timer || m_timer->state().presets.size() >= TimerNotifier::maxPresets)
        return;
    const auto total = readTotal(m_addRow.minutes->text(), m_addRow.seconds->text());
    if (!total)
        return;
    m_timer->addPreset(*total);
    m_addRow.minutes->clear();
    m_addRow.seconds->clear();
}

// Returns a task because the DeleteGuard starts it. An index past the end is ignored by the
// notifier.
QCoro::Task<> PresetEditorDialog::removePreset(int index)
{
    // The list is rebuilt before this returns: the guard counts the interval from here.
    if (m_timer)
        m_timer->removePreset(index);
    co_return;
}

// Works like addPreset() without a limit: the fields are cleared whenever readTotal() gave a
// value, even when setExtendSeconds() ignores it as unchanged.
void PresetEditorDialog::applyExtend()
{
    if (!m_timer)
        return;
    const auto total = readTotal(m_extendRow.minutes->text(), m_extendRow.seconds->text());
    if (!total)
        return;
    m_timer->setExtendSeconds(*total);
    m_extendRow.minutes->clear();
    m_extendRow.seconds->clear();
}

// A theme change is applied before QDialog handles the event.
bool PresetEditorDialog::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        refresh();
    return QDialog::event(event);
}

} // namespace zq::ui
