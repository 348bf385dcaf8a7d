// Files whose lyrics far outnumber their notes read as they always did: the
// whole document a slow fuzz unit gives (notes, lyrics, notices and their
// fixes) is held against a digest written by the reader before its lyric
// joining was made to cost in step with the file.
#include "import/zip_import.h"

#include "support/golden_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Long texts are written by length and hash, so a lyric of thousands of
// letters on thousands of notes does not make a digest of megabytes.
QString textOf(const QString &text)
{
    if (text.size() <= 48)
        return u'"' + text + u'"';
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("<%1 units, sha256 %2>")
        .arg(text.size())
        .arg(QString::fromLatin1(hash.toHex().left(16)));
}

// Notes are named by their place, "track:index", since their identifiers
// are drawn afresh at every read.
class Digest {
  public:
    explicit Digest(const MusicDocument &document)
    {
        for (qsizetype t = 0; t < document.tracks.size(); ++t) {
            const NoteList &notes = document.tracks.at(t).notes;
            for (qsizetype i = 0; i < notes.size(); ++i)
                m_places.insert(notes.at(i).id, QStringLiteral("%1:%2").arg(t).arg(i));
        }
        write(document);
    }

    // A run of lines whose numbers each step by the same amount from one
    // line to the next (the same line again, the next note of a track, ten
    // ticks later) is written as its first line, "×n" and the steps.
    QByteArray text() const
    {
        QByteArray out;
        for (qsizetype i = 0; i < m_lines.size();) {
            const Line first = split(m_lines.at(i));
            qsizetype j = i + 1;
            QList<int64_t> steps;
            if (j < m_lines.size())
                steps = stepsBetween(first, split(m_lines.at(j)));
            while (j < m_lines.size() && !steps.isEmpty() &&
                   stepsBetween(split(m_lines.at(j - 1)), split(m_lines.at(j))) == steps)
                ++j;
            if (steps.isEmpty())
                j = i + 1;
            out += m_lines.at(i).toUtf8();
            if (j - i > 1) {
                out += " ×" + QByteArray::number(j - i);
                if (std::any_of(steps.cbegin(), steps.cend(), [](int64_t d) { return d != 0; })) {
                    out += " by";
                    for (const int64_t step : std::as_const(steps))
                        out += ' ' + QByteArray::number(step);
                }
            }
            out += '\n';
            i = j;
        }
        return out;
    }

  private:
    // A line as the text between its numbers and the numbers.
    struct Line {
        QStringList texts;
        QList<int64_t> numbers;
    };
    static Line split(const QString &line)
    {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        Line split;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &match : digits.globalMatch(line)) {
            split.texts.append(line.mid(at, match.capturedStart() - at));
            split.numbers.append(match.captured().toLongLong());
            at = match.capturedEnd();
        }
        split.texts.append(line.mid(at));
        return split;
    }
    // What each number of the next line adds to this one's; none when the
    // lines differ in their text, or hold no number and differ at all.
    static QList<int64_t> stepsBetween(const Line &line, const Line &next)
    {
        if (line.texts != next.texts)
            return {};
        QList<int64_t> steps;
        for (qsizetype k = 0; k < line.numbers.size(); ++k)
            steps.append(next.numbers.at(k) - line.numbers.at(k));
        if (steps.isEmpty())
            steps.append(0); // the same line again
        return steps;
    }

    QString note(const QUuid &id) const { return m_places.value(id, QStringLiteral("?")); }
    QString notes(const QList<QUuid> &ids) const
    {
        QStringList named;
        for (const QUuid &id : ids)
            named.append(note(id));
        return named.join(u',');
    }

    QString action(const SuggestionAction &action) const
    {
        using A = SuggestionAction;
        if (const auto *lyrics = action.as<A::SetLyrics>()) {
            QStringList edits;
            for (const NoteLyricEdit &edit : lyrics->edits)
                edits.append(note(edit.id) + u'=' + textOf(edit.lyric));
            return QStringLiteral("setLyrics(") + edits.join(u',') + u')';
        }
        if (const auto *timing = action.as<A::SetTiming>()) {
            QStringList edits;
            for (const NoteTimingEdit &edit : timing->edits)
                edits.append(QStringLiteral("%1@%2+%3").arg(note(edit.id)).arg(edit.tick).arg(
                    edit.duration));
            return QStringLiteral("setTiming(") + edits.join(u',') + u')';
        }
        if (const auto *removed = action.as<A::RemoveNotes>())
            return QStringLiteral("removeNotes(") + notes(removed->noteIDs) + u')';
        if (const auto *moved = action.as<A::MoveNotesToNewTrack>())
            return QStringLiteral("moveNotesToNewTrack(") + notes(moved->noteIDs) + u';' +
                   textOf(moved->trackName) + u')';
        if (const auto *added = action.as<A::AddNotes>()) {
            QStringList specs;
            for (const NoteSpec &spec : added->notes)
                specs.append(QStringLiteral("%1+%2/%3%4")
                                 .arg(spec.tick)
                                 .arg(spec.duration)
                                 .arg(spec.pitch)
                                 .arg(textOf(spec.lyric)));
            return QStringLiteral("addNotes(%1;").arg(added->track) + specs.join(u',') + u')';
        }
        if (action.as<A::KeepAsIs>())
            return QStringLiteral("keepAsIs");
        // A kind the units' notices do not offer.
        return QStringLiteral("kind %1").arg(int(action.kind()));
    }

    void write(const MusicDocument &document)
    {
        m_lines.append(QStringLiteral("title ") + textOf(document.title));
        m_lines.append(QStringLiteral("ppq %1").arg(document.ppq));
        for (const TempoEvent &tempo : document.tempoMap)
            m_lines.append(
                QStringLiteral("tempo %1 %2").arg(tempo.tick).arg(tempo.bpm, 0, 'g', 17));
        for (const TimeSignatureEvent &signature : document.timeSignatures)
            m_lines.append(QStringLiteral("metre %1 %2/%3")
                               .arg(signature.tick)
                               .arg(signature.numerator)
                               .arg(signature.denominator));
        for (const MusicTrack &track : document.tracks) {
            m_lines.append(QStringLiteral("track %1 muted %2 solo %3 notes %4")
                               .arg(textOf(track.name))
                               .arg(track.isMuted)
                               .arg(track.isSolo)
                               .arg(track.notes.size()));
            for (const NoteEvent &n : track.notes)
                m_lines.append(QStringLiteral("  note %1+%2 /%3 v%4 slur %5 breath %6 %7")
                                   .arg(n.tick)
                                   .arg(n.duration)
                                   .arg(n.pitch)
                                   .arg(n.velocity)
                                   .arg(n.slurToNext)
                                   .arg(n.hasBreathAfter)
                                   .arg(textOf(n.lyric)));
        }
        for (const ImportNotice &notice : document.importNotices) {
            m_lines.append(QStringLiteral("notice %1 track %2 count %3")
                               .arg(notice.kind.key)
                               .arg(notice.trackIndex ? QString::number(*notice.trackIndex)
                                                      : QStringLiteral("-"))
                               .arg(notice.count));
            for (const ImportNotice::Place &place : notice.places) {
                QStringList buttons;
                for (const QList<SuggestionAction> &fix : place.fixes) {
                    QStringList actions;
                    for (const SuggestionAction &each : fix)
                        actions.append(action(each));
                    buttons.append(u'[' + actions.join(u' ') + u']');
                }
                m_lines.append(QStringLiteral("  at %1 note %2 count %3 text %4 fixes %5")
                                   .arg(place.tick)
                                   .arg(place.noteID ? note(*place.noteID) : QStringLiteral("-"))
                                   .arg(place.count)
                                   .arg(place.text ? textOf(*place.text) : QStringLiteral("-"))
                                   .arg(buttons.join(u' ')));
            }
        }
    }

    QHash<QUuid, QString> m_places;
    QStringList m_lines;
};

TEST(MIDIManyLyricsTest, ThousandsOfLyricsOnFewNotesReadAsBefore)
{
    const struct {
        const char *unit;
        const char *digest;
    } cases[] = {
        // 6,000 note-ons of one pitch at tick 0 that no note-off ends, then
        // 10,800 one-letter lyrics so far later that all stand at the tick
        // ceiling, where the notes end.
        {"thousands-of-lyrics-at-the-tick-ceiling.mid",
         "thousands-of-lyrics-at-the-tick-ceiling.digest.txt"},
    };
    for (const auto &c : cases) {
        const QString path = test::fixturePath(QStringLiteral("fuzz/regressions/midi/") +
                                               QString::fromLatin1(c.unit));
        ASSERT_TRUE(QFile::exists(path)) << c.unit;
        const ScoreImportResult result = ZipImport::importScore(path);
        ASSERT_TRUE(result.ok()) << c.unit;
        EXPECT_TRUE(test::matchesGolden(Digest(*result.document).text(),
                                        QStringLiteral("import/midi/") +
                                            QString::fromLatin1(c.digest)));
    }
}

} // namespace
} // namespace orvel
