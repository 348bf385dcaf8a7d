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
//
// The same drawing keeps the colour each text's glyphs are filled with. A
// label that asked for a colour (a StudioLabel's role, a plain label's own
// window-text colour) and is filled with another is listed as well: a label
// inside a button, for one, takes the button's text colour unless it says
// otherwise.

#include <QColor>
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

// A text whose glyphs are filled with another colour than it asked for.
struct TextColorSlip {
    QString view; // as for TextCut
    QString text;
    QString asked; // the palette role asked for, or "its own text colour"
    QColor askedColor;
    QColor painted;
    QString paintedRole; // the palette role of the painted colour, if one has it

    QString describe() const;
};

class TextFitCheck {
  public:
    // The cut texts of `window` and its children as they are now.
    static QList<TextCut> inspect(QWidget *window);
    // The texts of `window` and its children painted in another colour than
    // they asked for, in the look of the moment.
    static QList<TextColorSlip> inspectColors(QWidget *window);
};

} // namespace orvel
