#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace orvel {

// The text of an SVG picture as the renderer reads it, taken before the
// renderer sees it: the renderer's work grows with the text, and a
// compressed SVG (".svgz") may unpack to far more text than its file holds.
struct SvgTextLength {
    // The text the renderer reads from `bytes`: the bytes as they are, or
    // what they unpack to when they are gzip-compressed, taken no further
    // than `limit` + 1 bytes (unpacking stops there), so a text longer than
    // `limit` shows by its length. A compressed stream that breaks off gives
    // what came out before the break.
    static QByteArray text(QByteArrayView bytes, qint64 limit);
};

} // namespace orvel
