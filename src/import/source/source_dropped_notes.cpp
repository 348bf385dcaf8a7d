/*
 * Tallies the notes that a reader leaves out of one track and turns the tally into a single import
 * notice. The format strings handed out by the static functions serve both as wording and as the
 * key under which add() merges counts. placeText() puts the counts into words, and appendNotice()
 * passes text, total and earliest tick to the document, which learns nothing before that call.
 */
#include "import/source/source_dropped_notes.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "import/source/source_notice_kinds.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

namespace orvel {

QString SourceDroppedNotes::mutedNotes()
{
    return QStringLiteral("消音の音（%d 音）");
}

QString SourceDroppedNotes::disabledNotes()
{
    return QStringLiteral("使わない印（enabled）の音（%d 音）");
}

QString SourceDroppedNotes::notesWithoutLength()
{
    return QStringLiteral("長さの無い音（%d 音）");
}

QString SourceDroppedNotes::unreadableGroupNotes()
{
    return QStringLiteral("読めないグループの音（%d 音）");
}

QString SourceDroppedNotes::notesBeforeStart()
{
    return QStringLiteral("曲の頭より前だけの音（%d 音）");
}

void SourceDroppedNotes::add(const QString &reasonFormat, int64_t tick, int64_t count)
{
    // A zero or negative count returns before firstTick is touched, so a call that adds no notes
    // cannot move the place.
    if (count <= 0)
        return;
    const int64_t held = clampTick(tick);
    firstTick = firstTick ? std::min(*firstTick, held) : held;
    for (Reason &reason : reasons) {
        if (reason.format == reasonFormat) {
            // Saturating keeps a huge count from wrapping negative, which total() would then
            // subtract from the other reasons.
            reason.count = saturatingAdd(reason.count, count);
            return;
        }
    }
    reasons.append({reasonFormat, count});
}

int64_t SourceDroppedNotes::total() const
{
    int64_t sum = 0;
    for (const Reason &reason : reasons)
        sum = saturatingAdd(sum, reason.count);
    return sum;
}

QString SourceDroppedNotes::placeText(const std::optional<QString> &trackName) const
{
    QStringList parts;
    for (const Reason &reason : reasons)
        parts.append(
            localizedFormat(reason.format, {FormatArg(static_cast<long long>(reason.count))}));
    const QString text = parts.join(QStringLiteral("・"));
    if (!trackName)
        return text;
    return localizedFormat(QStringLiteral("トラック「%@」：%@"), {*trackName, text});
}

void SourceDroppedNotes::appendNotice(MusicDocument &document, std::optional<qsizetype> trackIndex,
                                      const QString &trackName) const
{
    const int64_t count = total();
    if (count == 0)
        return;
    // The name goes into the text only when there is no index to tell which track is meant.
    const std::optional<QString> named =
        trackIndex ? std::nullopt : std::optional<QString>(trackName);
    addImportNotice(document, SourceNoticeKinds::sourceNotesDropped(), trackIndex, std::nullopt,
                    firstTick.value_or(0), placeText(named), count, {});
}

} // namespace orvel
