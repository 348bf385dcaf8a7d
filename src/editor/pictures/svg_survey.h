#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

namespace orvel {

// What an SVG drawing asks the renderer to load besides itself, read before
// the renderer sees it. The renderer loads the picture every `<image>`
// names while it reads the document, whatever the element's prefix: from a
// file beside the drawing or anywhere on disk (a FIFO, a device, a picture
// no survey judged), or decoded from a `data:` URI; and a style sheet an
// `<?xml-stylesheet?>` instruction names. The text is read as the renderer
// reads it: unpacked when compressed, entities expanded, the reference
// trimmed, so no spelling hides a reference from the survey. Links (`<a>`),
// `<use>` and the gradients and patterns that name an element by its id
// load nothing and are left alone.
struct SvgSurvey {
    // The text the renderer reads, counted no further than the limit + 1;
    // a longer text is not read further.
    qint64 textBytes = 0;
    // The most the document's entity references can add to that text: the
    // reader expands each reference to up to 4,096 characters, so a
    // kilobyte of them can become megabytes. Each '&' that may start one,
    // in the characters the reader decodes in whatever encoding the text
    // declares, counts as a reference to the longest entity the document
    // declares. A text whose references can add more than the limit is not
    // read further.
    qint64 entityBytes = 0;
    // The internal subset of its document type declares a parameter entity
    // or gives an attribute a default value, read in the characters the
    // reader decodes: the one grows the document type as the reader reads
    // it, the other every element it names, past any bound a count of the
    // text could set. Such a text is not read further.
    bool documentTypeGrows = false;
    // The whole text was read without a fault (a fault ends the renderer's
    // reading too, after what it loaded on the way).
    bool readable = false;
    // An `<image>` refers to anything but a `data:` URI, or a style sheet
    // is named.
    bool namesOtherFiles = false;
    // The bytes of each picture a `data:` URI embeds, decoded as the
    // renderer decodes them, whatever type the URI names.
    QList<QByteArray> embedded;

    // Within the text limit, as written and as its entities can expand it,
    // with a document type that cannot grow it, readable and naming no other
    // file. The embedded pictures are the caller's to judge, by their
    // content.
    bool withinBounds(qint64 maxTextBytes) const;

    static SvgSurvey of(QByteArrayView bytes, qint64 maxTextBytes);
};

} // namespace orvel
