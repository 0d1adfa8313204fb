#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zq {
class MainWindowManager;
}

namespace zq::ui {

class WindowTitleBarArea;

/// The main window's own title bar: the small logo and the name "Zelqorin" in the accent colour on the
/// page background, the window buttons at the right, and a gradient line (transparent, accent,
/// transparent) along the bottom. The whole left part drags the window (see WindowTitleBarArea).
class ZelqorinTitleBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;
    static constexpr int logoSize = 18;

    ZelqorinTitleBar(MainWindowManager& manager, bool dark, QString lang, QWidget* parent = nullptr);

    WindowTitleBarArea* area() const { return m_area; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* logoLabel() const { return m_logo; }

    void setDark(bool dark);
    void setLanguage(const QString& lang);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderLogo();

    bool m_dark;
    WindowTitleBarArea* m_area;
    QLabel* m_logo;
    QLabel* m_name;
};

} // namespace zq::ui
