#include "import/ustx/ustx_track_assembly.h"

#include "base/unicode_text.h"
#include "import/import_text.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source_value_text.h"
#include "import/ust/utau_lyric_rules.h"
#include "import/ustx/ustx_project_settings.h"
#include "model/imported_notes.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

namespace orvel {

namespace {

QString numberedName(const QString &number)
{
    return QStringLiteral("Track ") + number;
}

} // namespace

USTXTrackAssembly::USTXTrackAssembly(QList<USTXNode> trackEntries, double scale,
                                     USTXExpressionDefaults expressionDefaults)
    : m_trackEntries(std::move(trackEntries)), m_scale(scale),
      m_expressionDefaults(std::move(expressionDefaults))
{
}

void USTXTrackAssembly::addPart(const USTXNode &part)
{
    const int64_t position = part.intForKey(QStringLiteral("position")).value_or(0);
    const int64_t key = trackKey(part);
    // Both maps gain the key here, even if the part turns out to hold no notes, so the lookup with
    // at() in build finds findings for every key.
    QList<NoteEvent> &notes = m_notes[key];
    ImportFindings &findings = m_findings[key];
    USTXNoteReader::readNotes(part, position, m_scale, m_expressionDefaults, notes, findings);
    USTXNoteReader::readCurves(part, position, m_scale, m_expressionDefaults, findings);
}

int64_t USTXTrackAssembly::trackKey(const USTXNode &part)
{
    const std::optional<QString> text = part.stringForKey(QStringLiteral("track_no"));
    if (!text || trimmedOfSpaces(*text).isEmpty()) {
        // A part without a track number belongs to the first track, and entry 0 is marked as used
        // so that it is not given to an unreadable number.
        m_usedNumbers.insert(0);
        return 0;
    }
    const std::optional<int64_t> number = part.intForKey(QStringLiteral("track_no"));
    if (number && *number >= 0) {
        // Capping at the tick ceiling keeps readable numbers below the keys reserved for
        // unreadable ones.
        const int64_t key = std::min(*number, tickCeiling);
        m_usedNumbers.insert(key);
        return key;
    }
    const QString shown = shortenedText(*text);
    // Negative numbers end up here too. Parts whose shortened text is equal share an index: "a",
    // "b", "a" give 0, 1, 0.
    qsizetype index = m_unreadableNumbers.indexOf(shown);
    if (index < 0) {
        index = m_unreadableNumbers.size();
        m_unreadableNumbers.append(shown);
    }
    return kFirstUnreadableKey + index;
}

QString USTXTrackAssembly::entryName(int64_t index) const
{
    if (index < 0 || index >= m_trackEntries.size())
        return {};
    return UnicodeText::trimmedOfWhitespace(
        m_trackEntries[index].stringForKey(QStringLiteral("track_name")).value_or(QString()));
}

QList<MusicTrack> USTXTrackAssembly::build(MusicDocument &song) const
{
    // Unused entries are handed to unreadable numbers in order. With four entries of which 0 and 2
    // are used, the first unreadable text takes entry 1, the second entry 3, and a third is named
    // after its own text.
    QList<int64_t> freeNumbers;
    for (int64_t i = 0; i < m_trackEntries.size(); ++i) {
        if (!m_usedNumbers.contains(i))
            freeNumbers.append(i);
    }

    QList<MusicTrack> tracks;
    QList<std::pair<bool, bool>> mutedAndSolo;
    for (const auto &[key, sourceNotes] : m_notes) {
        // Copied because breath marks are added below and build leaves the gathered findings
        // unchanged.
        ImportFindings findings = m_findings.at(key);
        for (const ImportFindings::TickText &breath :
             utauBreathPlaces(sourceNotes, ImportedNoteSource::ustx))
            findings.utauBreath.append({std::max<int64_t>(breath.tick, 0), breath.text});

        const QList<NoteEvent> notes =
            normalizeImportedNotes(sourceNotes, ImportedNoteSource::ustx);
        if (notes.isEmpty())
            continue; // its findings go with it
        // Taken after empty tracks are skipped, so it equals the place this track gets in the
        // returned list, which the notices refer to.
        const qsizetype trackIndex = tracks.size();

        MusicTrack track;
        bool muted = false;
        bool solo = false;
        if (key < kFirstUnreadableKey) {
            track.name = entryName(key);
            // Track numbers count from 0 but names from 1, so track 0 without a name becomes
            // "Track 1".
            if (track.name.isEmpty())
                track.name = numberedName(QString::number(key + 1));
            muted = USTXProjectSettings::trackFlag(key, QStringLiteral("mute"), m_trackEntries);
            solo = USTXProjectSettings::trackFlag(key, QStringLiteral("solo"), m_trackEntries);
        } else {
            const qsizetype unreadable = qsizetype(key - kFirstUnreadableKey);
            const QString source = m_unreadableNumbers[unreadable];
            if (unreadable < freeNumbers.size()) {
                const int64_t number = freeNumbers[unreadable];
                track.name = entryName(number);
                if (track.name.isEmpty())
                    track.name = numberedName(QString::number(number + 1));
                addImportNotice(
                    song, SharedImportNoticeKinds::ustxTrackNoGuessed(), trackIndex,
                    notes.first().id, notes.first().tick,
                    QStringLiteral("track_no: ") + source + placeValueJoiner() + track.name, 1, {});
            } else {
                track.name = numberedName(source);
                addImportNotice(song, SharedImportNoticeKinds::ustxTrackNoInvalid(), trackIndex,
                                notes.first().id, notes.first().tick,
                                QStringLiteral("track_no: ") + source, 1, {});
            }
        }
        track.notes = notes;
        findings.appendNotices(song, trackIndex, notes);
        tracks.append(track);
        mutedAndSolo.append({muted, solo});
    }

    // Worked out after the loop because the call takes the switches of all kept tracks together,
    // in the same order as the tracks.
    const QList<bool> muteFlags = importedMuteFlags(mutedAndSolo);
    for (qsizetype i = 0; i < tracks.size(); ++i)
        tracks[i].isMuted = muteFlags.value(i);
    return tracks;
}

} // namespace orvel
