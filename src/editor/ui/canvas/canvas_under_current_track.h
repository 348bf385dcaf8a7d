#pragma once
// What lies under the current track's notes on the piano-roll canvas (the
// base layers and the notes of every other track) kept as one picture. A
// selection, a drag's move or an edit of the current track repaints the
// canvas whole once it touches thousands of notes, yet the other tracks'
// notes, the most of what a whole pass draws, had not changed.
//
// The picture is the size of the painter's whole device and drawn under
// the very mapping of the pass it stands in for, so that every note is cut
// to the same bounds and each border drawn as the pass would draw it; only
// the visible rectangle of it is laid down.
#include "model/note_list.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace orvel {

class CanvasBaseLayers;
struct CanvasPaintContext;

class CanvasUnderCurrentTrack
{
public:
    // Lays the base layers and the other tracks' notes over `context.dirty`
    // from the kept picture, drawing them into it first when the pass before
    // was drawn from the same things (a view seen once is not kept: a scroll
    // moves on at every pass). False when it laid nothing and the caller is
    // to draw them directly. Only for a whole pass with nothing drawn
    // between the base layers and the notes (no take, no pitch-curve band).
    bool paint(CanvasPaintContext &context, CanvasBaseLayers &base, bool keepBase);

private:
    struct Key
    {
        QByteArray bytes;
        // The notes of each drawn track: the same only when they share
        // their storage, told without comparing a note.
        QList<NoteList> notes;
        bool sameAs(const Key &other) const;
    };
    static Key keyOf(CanvasPaintContext &context);

    Key m_key;
    Key m_seenKey;
    QImage m_picture;
};

} // namespace orvel
