#pragma once
// Where the phoneme labels of the last synthesis go on the canvas: each above
// the note (or the sung pitch) it falls on, with dense labels on one line
// thinned out so they never overlap.
#include "editor/canvas/canvas_time_axis.h"
#include "model/phoneme.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

struct PhonemeLabel
{
    double x = 0.0;      // the phoneme's start; the tick line is drawn here
    double labelY = 0.0; // top of the box and of the tick line
    QRectF box;
    QString text;        // Phoneme::displayLabel()
    bool vowel = false;  // drawn in yellow
};

// What placing a label needs from the canvas.
struct PhonemeLabelContext
{
    CanvasTimeAxis axis;
    // Top y of the row the label sits on, for a phoneme whose middle lies at
    // `midScoreSec` of score time (`midNeutrinoSec` of NEUTRINO time); none
    // leaves it unlabelled.
    std::function<std::optional<double>(double midScoreSec, double midNeutrinoSec)> rowTop;
    // Width of a label's text in the label font.
    std::function<double(const QString &)> textWidth;
};

// The phonemes "sil", "br" and "cl" get no label.
bool isLabelledPhoneme(const QString &symbol);
// "a", "i", "u", "e", "o", their capitals and "N".
bool isVowelPhoneme(const QString &symbol);

// The labels for `rows` (in list order): at x of the start, the box
// (x + 2, top − 12, text width + 4, 11). On one line (the whole part of
// labelY) a box is kept only when it starts at least 1 point right of the
// previous kept box's right edge; the others are left out entirely.
QList<PhonemeLabel> placePhonemeLabels(const QList<Phoneme> &rows, const PhonemeLabelContext &context);

} // namespace orvel
