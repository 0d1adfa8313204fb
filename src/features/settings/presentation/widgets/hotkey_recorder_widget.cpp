/*
 * Shows a hotkey binding in a painted chip with a clear button beside it, and records a new
 * binding when the chip is clicked. While it records, the global hotkeys are unregistered, the
 * chip has focus and gets every key event, and an application-wide event filter watches for clicks
 * elsewhere. onKeyEvent waits for a modifier press and then a named key held with Ctrl, Shift or
 * Alt, and reports that binding through onChanged. Escape, a focus loss, an outside click, hiding
 * and destruction all end recording and register the hotkeys again. The widget never changes
 * m_binding itself: the owner answers onChanged with setBinding, and refresh redraws the text,
 * colour, look animation and clear button from m_recording and m_binding.
 */
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"

#include "core/l10n/tr.h"
#include "features/settings/presentation/widgets/hotkey_key_events.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/mini_icon_button.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

#include <algorithm>

namespace zq::ui {

namespace {
    constexpr int kChipPadding = 8;
    constexpr int kChipHeight = 30;

    // The same font sets the chip's width and the widget's sizeHint.
    QFont chipFont()
    {
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(12);
        return font;
    }

}

/// Painted rather than styled: its box moves between the idle and the recording look in steps a style sheet
/// cannot follow. It never gets less room than its text.
class RecorderChip final : public QPushButton {
public:
    explicit RecorderChip(HotkeyRecorderWidget* owner)
        : m_owner(owner)
    {
        setFont(chipFont());
    }

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        // The chip's width is its text plus the padding on both sides plus 2 pixels. Text that is
        // 60 px wide gives a 78×30 chip.
        return { QFontMetrics(font()).horizontalAdvance(text()) + 2 * kChipPadding + 2, kChipHeight };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeColors c = ZelqorinTheme::currentColors();
        // t is 0 when idle and 1 when recording, and the fill and the border are blended by it.
        // Focus always gives the full accent border.
        const qreal t = m_owner->lookProgress();
        QColor idleFill = c.inputFill;
        QColor recordingFill = c.accent;
        recordingFill.setAlphaF(0.15f);
        QColor idleBorder = c.accent;
        idleBorder.setAlphaF(0.12f);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(hasFocus() ? c.accent : mix(idleBorder, c.accent, t), 1));
        painter.setBrush(mix(idleFill, recordingFill, t));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(m_owner->chipTextColor());
        painter.setFont(font());
        painter.drawText(rect().adjusted(kChipPadding, 0, -kChipPadding, 0), Qt::AlignCenter, text());
    }

    bool event(QEvent* event) override
    {
        // Events are taken over only while recording. Otherwise the chip behaves as a plain
        // button.
        if (m_owner->isRecording()) {
            switch (event->type()) {
            // Before Qt's focus chain (Tab) and the window's shortcuts see the keys.
            case QEvent::ShortcutOverride:
                // Accepting the ShortcutOverride makes Qt deliver the key to the chip as a key
                // press instead of firing a shortcut.
                event->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                m_owner->onKeyEvent(static_cast<QKeyEvent*>(event));
                // The key is consumed whatever onKeyEvent returns, so Space or Enter cannot click
                // the button while it records.
                return true;
            case QEvent::FocusOut:
                // The button handles the focus loss itself before recording is ended.
                QPushButton::event(event);
                if (m_owner->isRecording())
                    m_owner->stopRecording();
                return true;
            default:
                break;
            }
        }
        return QPushButton::event(event);
    }

private:
    HotkeyRecorderWidget* m_owner;
};

HotkeyRecorderWidget::HotkeyRecorderWidget(
    std::optional<zq::HotkeyBinding> binding, OnChanged onChanged, QString lang, QWidget* parent)
    : QWidget(parent)
    , m_binding(std::move(binding))
    , m_onChanged(std::move(onChanged))
    , m_lang(std::move(lang))
{
    setObjectName(QStringLiteral("hotkeyRecorder"));
    m_chip = new RecorderChip(this);
    m_chip->setObjectName(QStringLiteral("hotkeyRecorderChip"));
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setFocusPolicy(Qt::StrongFocus);
    m_chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chip->setFixedHeight(kChipHeight);
    // Start and end are both 0, so before any run lookProgress gives 0 and refresh sees the idle
    // target as already reached.
    m_look = new QVariantAnimation(this);
    m_look->setDuration(200);
    m_look->setStartValue(0.0);
    m_look->setEndValue(0.0);
    // Each step only repaints the chip. The chip reads the progress itself.
    connect(m_look, &QVariantAnimation::valueChanged, m_chip, [this] { m_chip->update(); });
    connect(m_chip, &QPushButton::clicked, this, [this] { startRecording(); });

    m_clear = new MiniIconButton(
        MaterialIcons::close,
        [this] {
            // The clear button only asks for no binding. The chip shows none once the owner calls
            // setBinding with no value.
            if (auto changed = m_onChanged)
                changed(std::nullopt);
        },
        22, 14, zq::tr(QStringLiteral("shortcut_clear"), m_lang), ZelqorinTheme::currentColors().secondaryText);
    m_clear->setObjectName(QStringLiteral("hotkeyRecorderClear"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_chip, 1);
    layout->addWidget(m_clear);
    refresh();
}

HotkeyRecorderWidget::~HotkeyRecorderWidget()
{
    // startRecording unregistered the hotkeys, so a widget destroyed while recording registers
    // them again.
    if (m_recording) {
        if (auto* service = zq::platform::platformHotkeyService())
            service->registerHotkeys();
    }
}

void HotkeyRecorderWidget::setBinding(std::optional<zq::HotkeyBinding> binding)
{
    m_binding = std::move(binding);
    refresh();
}

void HotkeyRecorderWidget::setLang(QString lang)
{
    m_lang = std::move(lang);
    m_clear->setTooltip(zq::tr(QStringLiteral("shortcut_clear"), m_lang));
    refresh();
}

qreal HotkeyRecorderWidget::lookProgress() const
{
    // While the animation runs this is its current value. Otherwise it is the last target, 0 or 1.
    return m_look->state() == QAbstractAnimation::Running ? m_look->currentValue().toReal()
                                                          : m_look->endValue().toReal();
}

QSize HotkeyRecorderWidget::sizeHint() const
{
    const QFontMetrics metrics(m_chip->font());
    // The width must fit the widest state, so switching between recording, none and a binding does
    // not resize the widget. With recording at 100, none at 60 and a 50 px label plus spacing 4
    // and a 22 px clear button, the result is 100.
    const auto chipFor = [&](const QString& text) { return metrics.horizontalAdvance(text) + 2 * kChipPadding + 2; };
    int width = chipFor(zq::tr(QStringLiteral("shortcut_recording"), m_lang));
    width = std::max(width, chipFor(zq::tr(QStringLiteral("shortcut_none"), m_lang)));
    if (m_binding)
        width = std::max(width, chipFor(m_binding->displayLabel()) + layout()->spacing() + m_clear->width());
    return { width, kChipHeight };
}

// refresh fills the accessible name only while it is empty, so a label set here stays.
void HotkeyRecorderWidget::setAccessibleLabel(const QString& label) { m_chip->setAccessibleName(label); }

void HotkeyRecorderWidget::startRecording()
{
    // The hotkeys are unregistered first, so pressing an existing combination records it instead
    // of triggering it.
    if (auto* service = zq::platform::platformHotkeyService())
        service->unregister();
    m_recording = true;
    // Clearing the flag makes modifiers held since before the click count for nothing until one is
    // pressed again.
    m_modifierPressed = false;
    qApp->installEventFilter(this);
    refresh();
    // The chip needs focus to receive the key events it forwards here.
    m_chip->setFocus(Qt::OtherFocusReason);
}

void HotkeyRecorderWidget::stopRecording()
{
    if (auto* service = zq::platform::platformHotkeyService())
        service->registerHotkeys();
    m_recording = false;
    m_modifierPressed = false;
    qApp->removeEventFilter(this);
    refresh();
    if (m_chip->hasFocus())
        m_chip->clearFocus();
}

bool HotkeyRecorderWidget::onKeyEvent(QKeyEvent* event)
{
    // While recording, every key event is consumed and returns true.
    if (!m_recording)
        return false;
    const int key = event->key();
    // Held keys repeat as press (and, on X11, release) pairs: neither is a change of what is held. A release
    // needs no handling: the next key's own modifier state no longer holds the released modifier.
    if (event->isAutoRepeat() || event->type() == QEvent::KeyRelease)
        return true;
    if (key == Qt::Key_Escape) {
        // Escape ends recording without calling onChanged, so the binding stays as it was.
        stopRecording();
        return true;
    }
    if (HotkeyKeyEvents::isModifier(key)) {
        m_modifierPressed = true;
        return true;
    }
    // The modifiers are those the key's own event holds, not the names of the modifier keys pressed: the
    // layout may name one otherwise (with Shift held, X's usual layout sends Meta_L for the left Alt key).
    // They count only after a modifier's press reached the chip, so keys held since before the click do not.
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool ctrl = held.testFlag(Qt::ControlModifier);
    const bool shift = held.testFlag(Qt::ShiftModifier);
    const bool alt = held.testFlag(Qt::AltModifier);
    const std::optional<QString> name = HotkeyKeyEvents::keyNameFromEvent(*event);
    // A key needs a name, a modifier press seen during recording, and Ctrl, Shift or Alt held. For
    // example, Ctrl pressed and then H gives (true, false, false, "h"). Meta alone, or an unnamed
    // key, keeps recording.
    if (!name || !m_modifierPressed || !(ctrl || shift || alt))
        return true;
    const zq::HotkeyBinding candidate(ctrl, shift, alt, *name);
    if (candidate.isBlacklisted())
        return true;
    if (auto changed = m_onChanged)
        changed(candidate);
    stopRecording();
    return true;
}

bool HotkeyRecorderWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press that takes no keyboard focus (a section header) would leave the chip recording and the
    // shortcuts stopped: any press outside the chip ends recording as a focus loss does. The press still
    // reaches its widget.
    if (m_recording && event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && watched != m_chip)
        stopRecording();
    // The event is never filtered out.
    return QWidget::eventFilter(watched, event);
}

void HotkeyRecorderWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden recorder can no longer get keys, so hiding ends recording and restores the hotkeys.
    if (m_recording)
        stopRecording();
}

void HotkeyRecorderWidget::refresh()
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    QString text;
    QColor color;
    if (m_recording) {
        text = zq::tr(QStringLiteral("shortcut_recording"), m_lang);
        color = c.accent;
    } else if (m_binding) {
        text = m_binding->displayLabel();
        color = c.onSurface;
    } else {
        text = zq::tr(QStringLiteral("shortcut_none"), m_lang);
        color = c.secondaryText;
    }
    m_chip->setText(text);
    m_chip->setAccessibleDescription(text);
    if (m_chip->accessibleName().isEmpty())
        m_chip->setAccessibleName(text);
    m_textColor = color;
    const qreal target = m_recording ? 1.0 : 0.0;
    // The animation restarts only when its target changes, and it starts from the present progress
    // so a reversal is smooth.
    if (m_look->endValue().toReal() != target) {
        const qreal from = lookProgress();
        m_look->stop();
        m_look->setStartValue(from);
        m_look->setEndValue(target);
        m_look->start();
    }
    // The text may change width, so both size hints are updated.
    m_chip->updateGeometry();
    updateGeometry();
    m_chip->update();
    // The clear button shows only when there is a binding and nothing is being recorded.
    m_clear->setVisible(m_binding.has_value() && !m_recording);
}

} // namespace zq::ui

#include "moc_hotkey_recorder_widget.cpp"
