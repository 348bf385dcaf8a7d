#pragma once

#include <QAccessibleWidget>

namespace orvel {

// What a screen reader hears of the track controls: each fader is one
// element named for what it sets, with its value in words ("100%", "L25"),
// and a mute or solo button reports "selected" while it is on.
class TrackControlAccessible : public QAccessibleWidget {
  public:
    explicit TrackControlAccessible(QWidget *widget);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // Registers the interface for the three controls; safe to call again.
    static void install();
};

} // namespace orvel
