#pragma once

#include "base/studio_palette.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace orvel {

// The application's buttons, drawn the same way in every view:
// - Standard: a small raised button with a gradient face;
// - Primary: the blue face of a view's main action (red when destructive);
// - FullHit: no decoration; the whole label is clickable and dims while pressed.
class StudioButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Kind { Standard, Primary, PrimaryDestructive, FullHit };

    // What a state looks like; the face stops are resolved colours.
    struct Face {
        QColor top;
        QColor bottom;
        QColor text;
        double faceOpacity = 1.0;
        bool highlight = true;
        QColor shadow; // transparent when there is none
        double shadowRadius = 0;
        double opacity = 1.0; // of the whole button
    };

    explicit StudioButton(const QString &text, Kind kind = Kind::Standard,
                          QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

    // The face for a state under the current appearance.
    static Face face(Kind kind, bool pressed, bool enabled);

    // Label font: base 12 medium (Standard), 13 semibold (Primary), at the text size.
    static QFont labelFont(Kind kind);
    // Padding around the label; it does not scale with the text size.
    static QMargins padding(Kind kind);

    // A palette colour for the label of an enabled Standard button (the
    // red "Delete" among plain ones); none: the face's own text colour.
    void setTextColorRole(std::optional<StudioColor> role);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Kind m_kind;
    std::optional<StudioColor> m_textColorRole;
};

} // namespace orvel
