#pragma once

#include "core/models/hotkey_binding.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QPushButton;
class QVariantAnimation;

namespace zq::ui {

class MiniIconButton;

/// The chip of a shortcut row: shows a binding and records a new one. A click (or Space on the focused
/// chip) starts recording, which stops the process's shortcut service so the old shortcut does not fire;
/// the next accepted combination (a key with a name, not refused, whose event holds Ctrl, Shift or Alt,
/// after a modifier's press reached the chip while recording) goes to `onChanged` and ends recording.
/// Escape, the loss of focus and a press anywhere outside the chip end it with the old binding. The service
/// is started again at every end, and when the chip leaves the screen while recording. While recording the
/// chip takes every key, Tab and Shift+Tab included. The clear button (shown with a binding, when not
/// recording) sends none. Stores nothing.
class HotkeyRecorderWidget final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<zq::HotkeyBinding>)>;

    HotkeyRecorderWidget(
        std::optional<zq::HotkeyBinding> binding, OnChanged onChanged, QString lang, QWidget* parent = nullptr);
    ~HotkeyRecorderWidget() override;

    /// The owner's redraw with the binding it holds now.
    void setBinding(std::optional<zq::HotkeyBinding> binding);
    void setLang(QString lang);
    /// The accessible name of the chip (the row's label).
    void setAccessibleLabel(const QString& label);

    bool isRecording() const { return m_recording; }
    const std::optional<zq::HotkeyBinding>& binding() const { return m_binding; }
    QPushButton* chip() const { return m_chip; }
    /// The chip box between its idle look (0) and its recording look (1); it moves over 200 ms.
    QVariantAnimation* lookAnimation() const { return m_look; }
    qreal lookProgress() const;
    QColor chipTextColor() const { return m_textColor; }
    MiniIconButton* clearButton() const { return m_clear; }

    /// Room for the recording text on the chip alone, and for the binding's text beside the clear button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class RecorderChip;

    void startRecording();
    void stopRecording();
    /// Every key event reaching the chip while recording; answers whether it was taken.
    bool onKeyEvent(QKeyEvent* event);
    void refresh();

    std::optional<zq::HotkeyBinding> m_binding;
    OnChanged m_onChanged;
    QString m_lang;
    QPushButton* m_chip = nullptr;
    MiniIconButton* m_clear = nullptr;
    QVariantAnimation* m_look = nullptr;
    QColor m_textColor;
    bool m_recording = false;
    /// A press of a modifier key reached the chip while recording.
    bool m_modifierPressed = false;
};

} // namespace zq::ui
