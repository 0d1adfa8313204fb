#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zq::ui {

/// The start-up view's loading page: the whole window in the start-up background with a turning gold ring of
/// stroke width 3 in its centre. The ring turns only while the page is shown.
class AppLoading final : public QWidget {
    Q_OBJECT
public:
    explicit AppLoading(QWidget* parent = nullptr);

    static constexpr int ringSize = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_spin;
    qreal m_phase = 0;
};

} // namespace zq::ui
