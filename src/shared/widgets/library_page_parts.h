#pragma once

#include "shared/widgets/material_icons.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace zq::ui {

/// A large faded icon over a muted centred text: the empty states of the library views.
QWidget* makeLibraryEmptyState(MaterialIcon icon, QLabel*& text, QWidget* parent = nullptr);

/// The centred busy indicator shown while a library loads, named `accessibleName`.
QWidget* makeLibraryBusyPage(const QString& objectName, const QString& accessibleName);

/// The accent "+ text" link under a list: one click target with a hand pointer, reachable by Tab.
QPushButton* makeLibraryAddLink(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

} // namespace zq::ui
