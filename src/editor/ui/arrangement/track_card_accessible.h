#pragma once

#include <QAccessibleWidget>

namespace orvel {

// What a screen reader finds of a track card: a group named for the track
// whose one action opens the track in the piano roll, as a double click does.
class TrackCardAccessible : public QAccessibleWidget {
  public:
    explicit TrackCardAccessible(QWidget *widget);

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &name) const override;

    // Registers the interface for the cards; safe to call again.
    static void install();
};

} // namespace orvel
