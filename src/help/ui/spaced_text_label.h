#pragma once

#include "base/ui/studio_label.h"

#include <QFont>
#include <QMargins>
#include <QString>

#include <array>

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
    // Lays the text out at `width` (margins included): its line count and
    // height, the last few widths remembered. The layouts ask one label's
    // height for the same widths many times over in one pass, and each
    // answer shapes the whole text again.
    struct Laid {
        int lines = 0;
        int height = 0;
    };
    Laid laidOut(int width) const;

    double m_lineSpacing;
    struct RememberedWidth {
        int width = 0;
        Laid laid;
    };
    mutable std::array<RememberedWidth, 4> m_remembered;
    mutable qsizetype m_rememberedCount = 0;
    // What the remembered widths were laid out for.
    mutable QString m_rememberedText;
    mutable QFont m_rememberedFont;
    mutable QMargins m_rememberedMargins;
    mutable Qt::Alignment m_rememberedAlignment;
};

} // namespace orvel
