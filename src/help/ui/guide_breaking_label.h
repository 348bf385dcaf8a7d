#pragma once

#include "base/ui/studio_label.h"

namespace orvel {

// A wrapping label for a narrow fixed column: it breaks between words where
// it can and inside a word that is wider than the column by itself (a
// product name or a command-line switch at a large text size), so nothing
// runs past the column's edge. Its height follows its width.
class GuideBreakingLabel : public StudioLabel {
    Q_OBJECT

  public:
    GuideBreakingLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                       QWidget *parent = nullptr);

    // The lines the text takes at `width`, margins included.
    int lineCount(int width) const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
