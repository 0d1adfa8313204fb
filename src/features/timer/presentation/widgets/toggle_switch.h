#pragma once

#include <QAbstractButton>
#include <QColor>

namespace zq::ui {

/// An on/off switch: a rounded track with a round thumb, the track in the accent colour when on.
/// Checkable; a click flips it and emits clicked(checked), setChecked emits only toggled.
class ToggleSwitch final : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zq::ui
