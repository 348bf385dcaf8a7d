#pragma once

#include "help/ui/spaced_text_label.h"

namespace orvel {

// A wrapping label for a narrow fixed column: it breaks between words where
// it can and inside a word that is wider than the column by itself (a
// product name or a command-line switch at a large text size), so nothing
// runs past the column's edge. Its lines are not spaced apart, and it asks
// for no more than its one-line width. Its height follows its width.
class GuideBreakingLabel : public SpacedTextLabel {
    Q_OBJECT

  public:
    GuideBreakingLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace orvel
