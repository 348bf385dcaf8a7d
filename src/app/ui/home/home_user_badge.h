#pragma once

#include "base/studio_palette.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace orvel {

// The user's badge at the top right of the home panel, the button that
// opens the name-and-icon popover: the name (or a dim "set your name") and
// a round avatar with the user's icon or a person symbol.
class HomeUserBadge : public QAbstractButton {
    Q_OBJECT

  public:
    explicit HomeUserBadge(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }
    void setIcon(const std::optional<QImage> &icon);
    bool hasIcon() const { return m_icon.has_value(); }
    void setScale(double scale);

    // What the name block shows and in which colour: an empty name (no
    // characters at all) asks for one, anything else shows as typed.
    QString shownText() const;
    StudioColor nameColor() const;

    double avatarSide() const;
    double nameFontSize() const;
    double symbolSize() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QFont nameFont() const;

    QString m_name;
    std::optional<QImage> m_icon;
    double m_scale = 1;
};

} // namespace orvel
