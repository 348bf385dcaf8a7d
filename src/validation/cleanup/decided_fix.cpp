/*
 * Carries out one decided action on one note: the action's kind is checked, the note id is turned
 * into a track and list position, and the change is written and recorded with its old and new
 * text. Positions come from a hash filled on the first lookup. A removal does not refill it at
 * once but marks it stale, and a later lookup refills it only on a miss. Song and report are held
 * by reference, so both must outlive the object.
 */
#include "validation/cleanup/decided_fix.h"

namespace orvel {

namespace {

QString velocityText(int64_t velocity)
{
    return QStringLiteral("vel ") + QString::number(velocity);
}

} // namespace

DecidedFix::DecidedFix(MusicDocument &document, CleanupReport &report) : m_document(document), m_report(report) {}

bool DecidedFix::apply(const SuggestionAction &action, const QUuid &noteID, MusicDocument &document,
                       CleanupReport &report, const QString &label)
{
    // The temporary object starts without an index, so each call that gets as far as the lookup
    // walks the whole song; keep one object for many fixes.
    return DecidedFix(document, report).apply(action, noteID, label);
}

bool DecidedFix::apply(const SuggestionAction &action, const QUuid &noteID, const QString &label)
{
    // Checked before the lookup, so another kind of action builds no index. The last branch below
    // also relies on it: what is neither a lyric nor a velocity must be a removal.
    const bool carriedOut = action.as<SuggestionAction::SetLyric>() || action.as<SuggestionAction::SetVelocity>()
                            || action.as<SuggestionAction::RemoveNote>();
    if (!carriedOut)
        return false;
    const auto found = find(noteID);
    if (!found)
        return false;
    const auto [t, i] = *found;
    // A copy, because the old text and tick are still needed after the note is changed or gone.
    const NoteEvent before = std::as_const(m_document.tracks)[t].notes.at(i);
    QString beforeText;
    QString afterText;
    if (const auto *setLyric = action.as<SuggestionAction::SetLyric>()) {
        m_document.tracks[t].notes[i].lyric = setLyric->lyric;
        beforeText = before.lyric;
        afterText = setLyric->lyric;
    } else if (const auto *setVelocity = action.as<SuggestionAction::SetVelocity>()) {
        m_document.tracks[t].notes[i].velocity = setVelocity->velocity;
        beforeText = velocityText(before.velocity);
        afterText = velocityText(setVelocity->velocity);
    } else {
        m_document.tracks[t].notes.removeAt(i);
        m_positions.remove(noteID);
        m_stale = true;
        beforeText = before.lyric;
        afterText = QStringLiteral("(削除)");
    }
    m_report.record(noteID, t, before.tick, label, beforeText, afterText);
    return true;
}

std::optional<std::pair<qsizetype, qsizetype>> DecidedFix::find(const QUuid &noteID)
{
    if (!m_indexed)
        buildIndex();
    // A remembered position can be out of date after a removal. With notes 0 to 5 and note 2
    // removed, old note 3 sits at 2 while its entry still says 3, where old note 4 now is; old
    // note 5's entry points past the end. Hence both the bounds and the id are checked.
    const auto holds = [this, &noteID](std::pair<qsizetype, qsizetype> at) {
        const QList<MusicTrack> &tracks = m_document.tracks;
        return at.first < tracks.size() && at.second < tracks.at(at.first).notes.size()
               && tracks.at(at.first).notes.at(at.second).id == noteID;
    };
    const auto known = m_positions.constFind(noteID);
    if (known != m_positions.cend() && holds(*known))
        return *known;
    // Without a removal since the last build a miss is final, so an unknown id costs no second
    // walk.
    if (!m_stale)
        return std::nullopt;
    buildIndex();
    const auto again = m_positions.constFind(noteID);
    if (again != m_positions.cend())
        return *again;
    return std::nullopt;
}

void DecidedFix::buildIndex()
{
    m_positions.clear();
    for (qsizetype t = 0; t < m_document.tracks.size(); ++t) {
        const NoteList &notes = std::as_const(m_document.tracks)[t].notes;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            // The first note with the id is the one the fix is for.
            if (!m_positions.contains(notes.at(i).id))
                m_positions.insert(notes.at(i).id, {t, i});
        }
    }
    m_indexed = true;
    m_stale = false;
}

} // namespace orvel
