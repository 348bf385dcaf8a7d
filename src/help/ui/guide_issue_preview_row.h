#pragma once

#include "base/studio_palette.h"

#include <QWidget>

namespace orvel {

class GuideElidedLabel;
class RoundedBox;
class StudioLabel;
class SymbolLabel;

// One made-up row of the issues window, as the guide pictures it: the mark,
// the place in a fixed column, the message on one line (shortened when the
// row is narrow) and, at the trailing edge, a drawing of the fix button. The
// row is a picture: nothing in it takes the pointer or the focus.
class GuideIssuePreviewRow : public QWidget {
    Q_OBJECT

  public:
    // The place column at the standard text size, in points like the text
    // it holds; it grows with the text size.
    static constexpr double kPlacePoints = 120;
    // The least room between the message and the fix pill.
    static constexpr int kPillGap = 6;

    // `place` and `message` are Japanese keys.
    GuideIssuePreviewRow(const QString &symbol, StudioColor tint, const QString &place,
                         const QString &message, QWidget *parent = nullptr);

    SymbolLabel *mark() const { return m_mark; }
    GuideElidedLabel *place() const { return m_place; }
    GuideElidedLabel *message() const { return m_message; }
    RoundedBox *pill() const { return m_pill; }
    StudioLabel *pillText() const { return m_pillText; }

  private:
    SymbolLabel *m_mark;
    GuideElidedLabel *m_place;
    GuideElidedLabel *m_message;
    RoundedBox *m_pill;
    StudioLabel *m_pillText;
};

} // namespace orvel
