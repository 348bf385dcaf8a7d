/*
 * Gives assistive technology a named action that opens a track card's piano roll. install()
 * registers a factory that Qt asks for an object's accessible interface; it wraps track cards and
 * returns null for other objects, which leaves them to Qt's other factories.
 */
#include "editor/ui/arrangement/track_card_accessible.h"

#include "base/app_language.h"
#include "editor/ui/arrangement/track_header_card.h"

namespace orvel {

namespace {

// The localized text is also the action's key, so a name passed to doAction() must be in the
// current language.
QString openActionName()
{
    return AppLanguage::shared().localized(QStringLiteral("ピアノロールを開く"));
}

QAccessibleInterface *trackCardAccessible(const QString &, QObject *object)
{
    if (auto *card = qobject_cast<TrackHeaderCard *>(object))
        return new TrackCardAccessible(card);
    return nullptr;
}

} // namespace

TrackCardAccessible::TrackCardAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Grouping)
{
}

QStringList TrackCardAccessible::actionNames() const
{
    return {openActionName()};
}

QString TrackCardAccessible::localizedActionDescription(const QString &name) const
{
    return name == openActionName() ? name : QString();
}

void TrackCardAccessible::doAction(const QString &name)
{
    if (name != openActionName())
        return;
    if (auto *card = qobject_cast<TrackHeaderCard *>(widget()))
        card->openRoll();
}

QStringList TrackCardAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

void TrackCardAccessible::install()
{
    // The static's initializer runs once, so repeated calls install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(trackCardAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvel
