#pragma once

#include "base/studio_palette.h"

#include <QString>
#include <QtGlobal>

namespace orvel {

// What the undo and redo history shows for the labels the editing model
// stores: newest first, each a Japanese key, pitch-curve entries prefixed
// "F0 / ".
struct UndoHistoryTexts
{
    static constexpr int kRowHeight = 32;
    static constexpr int kChromeHeight = 60;
    static constexpr int kMaxListHeight = 360;
    static constexpr int kListWidth = 320;

    // min(32 n + 60, 360): the list grows with its entries up to a height
    // past which it scrolls.
    static int listHeight(qsizetype labelCount);

    // The context-menu item for position `position` (from 1): the label
    // exactly as stored, after the looked-up wording.
    static QString menuItemText(int position, const QString &label);
    // The single inert line of a context menu without history.
    static QString emptyMenuText();

    // A pitch-curve entry: any label beginning with "F0".
    static bool isPitchCurveEntry(const QString &label);
    static QString entrySymbol(const QString &label);
    static StudioColor entrySymbolColor(const QString &label);
    // The list's text: "F0 / " stays and only the rest is looked up; any
    // other label is looked up whole.
    static QString entryText(const QString &label);
    // The header's count: "3 件".
    static QString countText(qsizetype labelCount);
};

} // namespace orvel
