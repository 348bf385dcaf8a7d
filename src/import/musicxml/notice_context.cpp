#include "import/musicxml/notice_context.h"

#include "model/checked_arithmetic.h"
#include "model/ticks.h"

namespace orvel {

NoticeContext::NoticeContext(const MusicDocument &doc, const QList<int64_t> &shifts)
    : doc(doc), shifts(shifts)
{
    for (qsizetype t = 0; t < doc.tracks.size(); ++t) {
        for (const NoteEvent &note : doc.tracks[t].notes) {
            trackOf.insert(note.id, t);
            noteByID.insert(note.id, note);
        }
    }
}

int64_t NoticeContext::shiftedTick(int64_t rawTick, int64_t part) const
{
    if (rawTick < 1 || part < 0 || part >= shifts.size())
        return std::clamp<int64_t>(rawTick, 0, tickCeiling);
    return std::clamp<int64_t>(saturatingAdd(rawTick, shifts[part]), 0, tickCeiling);
}

QString otherVerseKindKey(const QString &lineKey)
{
    QString key = QStringLiteral("mxOtherVerse_");
    for (const char32_t scalar : lineKey.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        const bool keep = (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
                          (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (keep)
            key += QString::fromUcs4(&scalar, 1);
    }
    return key;
}

} // namespace orvel
