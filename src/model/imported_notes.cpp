#include "model/imported_notes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orvel {

QList<NoteEvent> normalizeImportedNotes(const QList<NoteEvent> &notes, ImportedNoteSource source)
{
    // Sorted by reference, so each note is copied once, into the result.
    const QList<const NoteEvent *> sorted = notesSortedByReference(notes);

    QList<NoteEvent> kept;
    kept.reserve(sorted.size());
    for (const NoteEvent *each : std::as_const(sorted)) {
        NoteEvent note = *each;
        const ImportedLyric lyric = classifyImportedLyric(note.lyric, source);
        switch (lyric.kind) {
        case ImportedLyric::Kind::text:
            note.lyric = lyric.payload;
            kept.append(std::move(note));
            break;
        case ImportedLyric::Kind::phonemes:
            note.lyric = lyric.payload;
            note.sourcePhonemes = lyric.payload;
            kept.append(std::move(note));
            break;
        case ImportedLyric::Kind::continuation:
            note.lyric = QStringLiteral("ー");
            kept.append(std::move(note));
            break;
        case ImportedLyric::Kind::breath:
            // A breath before the first sung note has nothing to attach to.
            if (!kept.isEmpty())
                kept.last().hasBreathAfter = true;
            break;
        case ImportedLyric::Kind::silence:
            break;
        }
    }
    return kept;
}

QList<bool> importedMuteFlags(const QList<std::pair<bool, bool>> &mutedAndSolo)
{
    const bool anySolo = std::any_of(mutedAndSolo.cbegin(), mutedAndSolo.cend(),
                                     [](const std::pair<bool, bool> &track) { return track.second; });
    QList<bool> muted;
    muted.reserve(mutedAndSolo.size());
    for (const auto &[isMuted, isSolo] : mutedAndSolo)
        muted.append(isMuted || (anySolo && !isSolo));
    if (!muted.isEmpty() && !muted.contains(false))
        muted.fill(false);
    return muted;
}

bool isGenericTrackName(const QString &name)
{
    static const QSet<QString> placeholders = {
        QStringLiteral("master track"), QStringLiteral("track"),   QStringLiteral("untitled"),
        QStringLiteral("no title"),     QStringLiteral("vocal"),   QStringLiteral("melody"),
        QStringLiteral("new project"),  QStringLiteral("project"), QStringLiteral("song"),
        QStringLiteral("sequence name"),
    };
    static const QRegularExpression numbered(QStringLiteral("^(track|トラック)\\s*[0-9]+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QString normalized = name.trimmed().toLower();
    return normalized.isEmpty() || placeholders.contains(normalized) || numbered.match(normalized).hasMatch();
}

} // namespace orvel
