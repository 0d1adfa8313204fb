#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace zq {
class SectionCollapseNotifier;
}

namespace zq::ui {

class ColorPalette;
class MiniIconButton;
class SectionCard;

/// One foldable style section of the Settings tab: the font-size row (16 to 120, whole numbers) and the
/// palette, with a reset button in the header that resets without folding. Its folded state is the
/// section key's entry of the section-collapse notifier.
class StyleSection final : public QWidget {
public:
    static constexpr int minFontSize = 16;
    static constexpr int maxFontSize = 120;

    struct Callbacks {
        std::function<void(double)> fontSize;
        std::function<void(QString)> color;
        std::function<void()> reset;
    };

    StyleSection(QString key, zq::SectionCollapseNotifier& collapse, Callbacks callbacks, QWidget* parent = nullptr);

    /// Title and reset tooltip, in the interface language.
    /// `sizeName` names the size row's icon for screen readers.
    void setTexts(const QString& title, const QString& resetTooltip, const QString& sizeName);
    /// The owner's redraw from its notifier's state; sends nothing back.
    void setValues(double fontSize, const QString& color);

    const QString& key() const { return m_key; }
    SectionCard* card() const { return m_card; }
    QSlider* fontSlider() const { return m_slider; }
    QLabel* fontLabel() const { return m_sizeLabel; }
    ColorPalette* palette() const { return m_palette; }
    MiniIconButton* resetButton() const { return m_reset; }

    /// "44px": the font size rounded to a whole number.
    static QString sizeText(double fontSize);

private:
    QString m_key;
    Callbacks m_callbacks;
    SectionCard* m_card = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_sizeIcon = nullptr;
    ColorPalette* m_palette = nullptr;
    MiniIconButton* m_reset = nullptr;
    QString m_title;
};

} // namespace zq::ui
