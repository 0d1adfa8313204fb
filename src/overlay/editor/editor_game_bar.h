#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zq::ui {

class EditorButton;

/// The game bar under the editor's palette while a game is open: first, previous, the game's text, next, last,
/// save position and close game. It only reports the presses; `sync` shows the game's state.
class EditorGameBar final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> first;
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> last;
        std::function<void()> savePosition;
        std::function<void()> closeGame;
    };

    EditorGameBar(const QString& lang, Actions actions, QWidget* parent = nullptr);

    /// Enables the stepping buttons for `ply` of `plyCount` and shows `text`, cut to the label's width.
    void sync(int ply, int plyCount, const QString& text);

    /// First, previous, next, last, save position, close game.
    const QList<EditorButton*>& buttons() const { return m_buttons; }
    QLabel* label() const { return m_label; }

private:
    QList<EditorButton*> m_buttons;
    QLabel* m_label = nullptr;
};

} // namespace zq::ui
