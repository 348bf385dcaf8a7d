#pragma once

#include "model/scale_assist.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// One key of the circle of fifths the scale-assist popover offers.
struct KeySignatureInfo
{
    int64_t fifths = 0;
    QString label; // "A / F#m   (♯3)"
};

// The scale assist's texts and rules shared by the toolbar button and its
// popover.
struct ScaleAssistTexts
{
    // Seven flats to seven sharps.
    static const QList<KeySignatureInfo> &keyTable();
    // "C", "C♯", ... "B" for the pitch class of any pitch.
    static QString rootName(int64_t pitch);
    static QString modeSymbol(ScaleAssistMode mode);

    // The toolbar button: "スケール" while off, else the root, a blank and
    // the first three characters of the scale type's name.
    static QString buttonText(const ScaleAssist &assist);

    // The scale-only keyboard switch works while the assist is on and no
    // edited pitch curve fixes the keyboard to all keys.
    static bool keyboardDisplayEnabled(const ScaleAssist &assist, bool hasEditedPitchCurve);
    static QString keyboardDisplayHelp(const ScaleAssist &assist, bool hasEditedPitchCurve);
};

} // namespace orvel
