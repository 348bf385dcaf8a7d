#pragma once

// The text-fit check: finds every text a window shows cut by its frame.
// The screenshot scenes (tools/screenshots) run it over every view.
//
// A window is drawn once more into a paint device that keeps no pixels, only
// the texts and where they fall: a text whose ink runs past the rectangle it
// was given (its widget, a clip the painter set, an ancestor's bounds) is
// cut. Texts a view shortened with an ellipsis are read from the record of
// TextFit (text_fit.h), which must be on. What moves past the edge of a
// scrolled area is scrolled, not cut; a view that shortens a text on purpose
// says so where it does. A text wholly outside a frame that does not scroll
// is not shown at all, and listed as well; so is a header section narrower
// than its title, and the title of a window of fixed size that the title
// bar has no room for.

#include <QList>
#include <QString>

class QWidget;

namespace orvel {

struct TextCut {
    QString view; // the widget, by class and object names
    QString text;
    // "cut" (clipped by a frame), "shortened" (an ellipsis) or "outside its
    // frame" (not shown at all)
    QString how;
    double needed = 0;
    double given = 0;
    bool vertical = false; // the lines need more height than they have

    QString describe() const;
};

class TextFitCheck {
  public:
    // The cut texts of `window` and its children as they are now.
    static QList<TextCut> inspect(QWidget *window);
};

} // namespace orvel
