#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zq {
class BaseOverlayNotifier;
class KnowledgeBaseNotifier;
class ProviderRegistry;
}

namespace zq::ui {

class KbPlayerDetail;
class KbSearchView;
class KbTournamentDetail;

/// The Database tab: a search field over the knowledge base, below it the spinner while loading, else the
/// selected player's or tournament's card, else the search view; the add-player button while nothing is
/// selected. Shows only the knowledge-base state (and whether the base overlay is visible); keeps nothing
/// but the field's text. A body of the same kind is updated in place, another kind replaces it.
class KnowledgeBaseTab final : public QWidget {
public:
    enum class Body { spinner, player, tournament, search };

    explicit KnowledgeBaseTab(zq::ProviderRegistry& registry, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_field; }
    QAction* clearAction() const { return m_clear; }
    QPushButton* addButton() const { return m_add; }
    Body bodyKind() const { return m_kind; }
    QWidget* body() const { return m_body; }
    KbSearchView* searchView() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh(bool rebuild = false);
    void applyLanguage();
    void applyStyle();
    void addPlayer(const QString& prefill);

    zq::ProviderRegistry& m_registry;
    zq::KnowledgeBaseNotifier& m_kb;
    zq::BaseOverlayNotifier& m_base;
    QString m_lang;
    bool m_overlayVisible = false;
    bool m_dark = false;
    QLineEdit* m_field = nullptr;
    QAction* m_searchIcon = nullptr;
    QAction* m_clear = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    Body m_kind = Body::spinner;
    bool m_hasBody = false;
    QPushButton* m_add = nullptr;
};

} // namespace zq::ui
