/*
 * Records the marks on one sounding note that the singing does not reproduce. Marks are recorded
 * for new notes and tied continuations alike, while the findings about pitch and missing lyric are
 * limited to new notes. Apart from fermatas, which go to a list of their own, each becomes a
 * finding with the same part, note and tick.
 */
#include "import/musicxml/note_marks.h"

#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"

#include <QLocale>
#include <QSet>

namespace orvel {

namespace {

// The written alteration in its shortest form with at least one decimal:
// 0.5, -0.5, 1.5.
QString alterationText(double value)
{
    // A whole value comes out without a point, so 1 becomes "1.0" here and "+1.0" below. Negative
    // values already bring their sign.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return value > 0 ? u'+' + text : text;
}

} // namespace

const QSet<QString> &NoteMarks::specialNoteheads()
{
    static const QSet<QString> names = {"x",       "circle-x",     "cross",  "slash",
                                        "slashed", "back-slashed", "cluster"};
    return names;
}

void NoteMarks::report(MusicXMLParserState &s, const QUuid &noteID, int64_t tick,
                       const QString &lyric, int64_t pitch, bool madeNewNote,
                       const std::optional<QString> &special)
{
    auto record = [&](const ImportNoticeKind &kind, const QString &text,
                      NoticeFixBuilder fixes = {}) {
        NoticeRec rec;
        rec.kind = kind;
        rec.part = s.pi;
        rec.noteID = noteID;
        rec.rawTick = tick;
        rec.text = text;
        rec.fixes = std::move(fixes);
        s.noticeRecs.append(rec);
    };
    if (s.noteFermata)
        s.noteFermatas.append({s.pi, noteID});
    if (s.noteCaesura)
        record(ImportNoticeKind::breathConverted(), lyric);
    for (const QString &name : std::as_const(s.noteOrnaments))
        record(ImportNoticeKind::ornaments(), name);
    for (const QString &name : std::as_const(s.noteGlides))
        record(ImportNoticeKind::glissando(), name);
    if (s.noteHeadName && specialNoteheads().contains(*s.noteHeadName))
        record(MusicXMLNoticeKinds::specialNoteheads(), *s.noteHeadName);
    if (s.noteIPA)
        record(MusicXMLNoticeKinds::pronunciationMarks(), *s.noteIPA);
    // A tied continuation adds no pitch or syllable of its own, so going on would repeat what was
    // reported where the note began.
    if (!madeNewNote)
        return;
    if (s.noteMicroAlter) {
        // For step C, octave 4 and an alteration of 0.5 the text begins "C4+0.5", followed by the
        // pitch actually sung.
        record(ImportNoticeKind::microtones(), s.pitchStep + QString::number(s.pitchOctave) +
                                                   alterationText(*s.noteMicroAlter) +
                                                   QStringLiteral(" \u21D2 ") + pitchLabel(pitch));
    }
    // A note with a lyric is sung as that lyric, so the mark is reported only on an empty one,
    // together with a fix.
    if (special && lyric.trimmed().isEmpty())
        record(MusicXMLNoticeKinds::hummingLaughing(), *special,
               MusicXMLFixBuilders::humming(noteID));
}

} // namespace orvel
