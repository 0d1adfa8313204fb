/*
 * Exposes hand-drawn widgets to assistive tools as push buttons. exposeAsButton records traits per
 * meta-object class name in a process-wide table and installs, once, a factory that Qt asks for
 * each object's interface. The factory answers only for registered class names, building an
 * AccessibleButton with a copy of the traits and sending Press and checked queries to them.
 */
#include "shared/widgets/accessible_button.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>

namespace zq::ui {

namespace {

    class AccessibleButton final : public QAccessibleWidget {
    public:
        AccessibleButton(QWidget* widget, AccessibleButtonTraits traits)
            : QAccessibleWidget(widget, QAccessible::Button)
            , m_traits(std::move(traits))
        {
        }

        QString text(QAccessible::Text t) const override
        {
            QString value = QAccessibleWidget::text(t);
            // A widget with no accessible name of its own falls back to a label's text, so a
            // QLabel-based button is still read aloud.
            if (t == QAccessible::Name && value.isEmpty()) {
                if (const auto* label = qobject_cast<const QLabel*>(widget()))
                    value = label->text();
            }
            return value;
        }

        QAccessible::State state() const override
        {
            QAccessible::State s = QAccessibleWidget::state();
            // Only traits with a checked callback make the button checkable; otherwise the base
            // state stands unchanged.
            if (m_traits.checked) {
                s.checkable = true;
                s.checked = m_traits.checked(widget());
            }
            return s;
        }

        QStringList actionNames() const override
        {
            return QStringList { pressAction() } + QAccessibleWidget::actionNames();
        }

        void doAction(const QString& name) override
        {
            if (name != pressAction()) {
                QAccessibleWidget::doAction(name);
                return;
            }
            // On a disabled widget, or with traits that have no press, Press does nothing, yet it
            // stays in actionNames.
            if (widget()->isEnabled() && m_traits.press)
                m_traits.press(widget());
        }

    private:
        AccessibleButtonTraits m_traits;
    };

    QHash<QString, AccessibleButtonTraits>& registered()
    {
        static QHash<QString, AccessibleButtonTraits> traits;
        return traits;
    }

    QAccessibleInterface* makeInterface(const QString& className, QObject* object)
    {
        const auto it = registered().constFind(className);
        // Unregistered classes get nullptr, so Qt moves on to its other factories and built-in
        // interfaces.
        if (it == registered().cend() || !object || !object->isWidgetType())
            return nullptr;
        return new AccessibleButton(static_cast<QWidget*>(object), *it);
    }

} // namespace

void exposeAsButton(const char* className, AccessibleButtonTraits traits)
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    const QString name = QString::fromLatin1(className);
    if (!registered().contains(name))
        registered().insert(name, std::move(traits));
}

} // namespace zq::ui

#include "moc_accessible_button.cpp"
