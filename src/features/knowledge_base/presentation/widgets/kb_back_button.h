#pragma once

#include <QPushButton>
#include <QString>

#include <functional>

namespace zq::ui {

/// The compact "back" text button with a back arrow that heads the knowledge-base cards.
class KbBackButton final : public QPushButton {
    Q_OBJECT

public:
    KbBackButton(const QString& lang, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLang(const QString& lang);
    void setOnTap(std::function<void()> onTap);

protected:
    bool event(QEvent* event) override;

private:
    void applyStyle();

    std::function<void()> m_onTap;
    bool m_styledDark = false;
};

} // namespace zq::ui
