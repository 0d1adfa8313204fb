#pragma once

#include "features/knowledge_base/presentation/widgets/kb_link_text.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icons.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

namespace zq::ui {

/// An icon, "label : " and the value, plain or as a link when a tap action is given.
class KbInfoRow final : public QWidget {
    Q_OBJECT

public:
    explicit KbInfoRow(QWidget* parent = nullptr);

    void setRow(MaterialIcon icon, const QColor& iconColor, const QString& label, const QString& value,
        std::function<void()> onTap);
    QLabel* label() const { return m_label; }
    ElidedLabel* plainValue() const { return m_plain; }
    KbLinkText* linkValue() const { return m_link; }
    bool isLink() const;
    void applyStyle();

private:
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    ElidedLabel* m_plain = nullptr;
    KbLinkText* m_link = nullptr;
};

} // namespace zq::ui
