#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace orvel {

// A square symbol button that shows on or off (a track's mute and solo). It
// never changes its own state: a click calls `action`, and the caller
// changes the song and sets `isOn` from it, so a refused change keeps the
// button as it was. Its help text is the looked-up `tooltipKey`.
class TrackToggleButton : public QAbstractButton {
    Q_OBJECT

  public:
    TrackToggleButton(const QString &symbol, const QString &tooltipKey, const QColor &onColor,
                      QWidget *parent = nullptr);

    std::function<void()> action;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QString symbol() const { return m_symbol; }
    QColor onColor() const { return m_onColor; }
    void setOnColor(const QColor &color);
    QString tooltipKey() const { return m_tooltipKey; }
    // A new help text, e.g. "unmute" once the track is muted.
    void setTooltipKey(const QString &key);
    QString tooltipText() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_symbol;
    QString m_tooltipKey;
    QColor m_onColor;
    bool m_on = false;
};

} // namespace orvel
