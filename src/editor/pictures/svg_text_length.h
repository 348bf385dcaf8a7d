#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace orvel {

// How long an SVG picture's text is, measured before the renderer sees it:
// the renderer's work grows with the text, and a compressed SVG (".svgz")
// may unpack to far more text than its file holds.
struct SvgTextLength {
    // The bytes of text the renderer reads from `bytes`: their own length,
    // or what they unpack to when they are gzip-compressed, counted no
    // further than `limit` + 1 (unpacking stops there). A compressed stream
    // that breaks off counts what came out before the break.
    static qint64 of(QByteArrayView bytes, qint64 limit);

    // That text itself, as far as it is counted: the bytes as they are, or
    // unpacked.
    static QByteArray text(QByteArrayView bytes, qint64 limit);
};

} // namespace orvel
