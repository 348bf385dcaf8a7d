#pragma once

#include "base/ui/studio_label.h"

namespace orvel {

// A one-line label that, when narrower than its text, shows the start of the
// text and an ellipsis. Its text stays whole (for assistive tools); only the
// painting is shortened. It asks for its full width but can be squeezed to
// nothing, so a row can give it whatever is left.
class GuideElidedLabel : public StudioLabel {
    Q_OBJECT

  public:
    GuideElidedLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                     QWidget *parent = nullptr);

    // The text as painted at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
