#pragma once

#include "base/ui/studio_label.h"

namespace orvel {

// A wrapping text with extra space between its lines (the guide's
// paragraphs, the introduction's card texts); the space does not grow with
// the text size. It wraps at word boundaries, and inside a word only where
// the word alone is wider than the label. Its height follows its width.
class SpacedTextLabel : public StudioLabel {
    Q_OBJECT

  public:
    SpacedTextLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                    double lineSpacing, QWidget *parent = nullptr);

    double lineSpacing() const { return m_lineSpacing; }
    // The lines the text takes at `width`, margins included.
    int lineCount(int width) const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_lineSpacing;
};

} // namespace orvel
