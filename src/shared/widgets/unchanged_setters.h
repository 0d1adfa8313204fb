#pragma once

#include <QCursor>
#include <QString>
#include <QWidget>

namespace zq::ui {

// Refreshes that run on every clock tick set the same values again and again. Qt repolishes (and repaints)
// a widget on every style sheet set and sends the cursor to the window system on every cursor set, equal
// or not; these leave a widget that already has the value alone.

inline void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

inline void setCursorIfChanged(QWidget* widget, Qt::CursorShape shape)
{
    if (!widget->testAttribute(Qt::WA_SetCursor) || widget->cursor().shape() != shape)
        widget->setCursor(shape);
}

// An accessible name set tells a running screen reader, equal or not.
inline void setAccessibleNameIfChanged(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace zq::ui
