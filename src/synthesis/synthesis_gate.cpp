// The check before a run: which notes would stop NEUTRINO, and the texts of
// the stop alert.
#include "synthesis/synthesis_gate.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_format.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_text.h"
#include "synthesis/musicxml_exporter.h"
#include "validation/sung_note_checks.h"
#include "validation/validation_helpers.h"

#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

// NEUTRINO stops on any note below B0.
constexpr int64_t kLowestPitch = 23;

using localized_text::tr;

// A lyric of nothing but spaces trims to nothing and is shown as "(空)", so the quotation marks in
// a problem line are not left empty.
QString shownLyric(const QString &lyric)
{
    const QString shown = LyricText::revealingInvisibleCharacters(lyric.trimmed());
    return shown.isEmpty() ? QStringLiteral("(空)") : shown;
}

NoteEvent pitchOnly(int64_t pitch)
{
    NoteEvent note;
    note.pitch = pitch;
    return note;
}

// Only macronAfterRest reads `touchesPrevious` and only beyondBarLimit reads `count`; the other
// kinds ignore both.
QString reason(SynthesisGate::Kind kind, const NoteEvent &note, bool touchesPrevious, qsizetype count)
{
    using Kind = SynthesisGate::Kind;
    switch (kind) {
    case Kind::emptyLyric:
        return QStringLiteral("歌詞未入力");
    case Kind::undefinedLyric:
        return tr("読めない歌詞");
    case Kind::macronAfterRest:
        return touchesPrevious ? tr("読めない歌詞の後の「ー」") : tr("休符の後の「ー」");
    case Kind::tooManyPhonemes:
        return localizedFormat(QStringLiteral("1音に音素が %d 個（NEUTRINO は8個まで）"),
                               LyricAnalysis::phonemeCount(note.lyric));
    case Kind::afterStrandedSokuon:
        return tr("句の頭の「っ」に続く「ー」「っ」");
    case Kind::pitchTooLow:
        // Names the note's own pitch and then the limit itself, which is still allowed:
        // checkTrack() reports only pitches below it.
        return localizedFormat(QStringLiteral("音が低すぎて NEUTRINO が止まります（%@。%@ 以上にしてください）"),
                               note.pitchName(), pitchOnly(kLowestPitch).pitchName());
    case Kind::beyondBarLimit:
        return localizedFormat(
            QStringLiteral("2000 小節目より後ろにかかる音 %d 個は、その部分を書き出せないため歌いません。曲を分けるか、遠くの音を前へ移してください"),
            static_cast<long long>(count));
    // Has no reason text, since addNoSungNotes() writes that whole line itself.
    case Kind::noSungNotes:
        break;
    }
    return {};
}

// Gathers the problems of all examined tracks in the order they are found, each with its finished
// text. checkTrack() also reads the list back to see which notes are already in it.
class ProblemList {
public:
    ProblemList(const MusicDocument &document, bool showsTrack)
        : m_ruler(document.barRuler())
        , m_showsTrack(showsTrack)
    {
    }

    void addNoteProblem(qsizetype trackIndex, const NoteEvent &note, SynthesisGate::Kind kind,
                        bool touchesPrevious = false, qsizetype count = 1)
    {
        const QString place = ValidationHelpers::problemPlaceLabel(trackIndex, note.tick, m_showsTrack, m_ruler);
        // The frame of the line has no translation: it reads the same in every language.
        const QString text = formatText(QStringLiteral("%@「%@」：%@"),
                                        {place, shownLyric(note.lyric), reason(kind, note, touchesPrevious, count)});
        problems.append({note.id, trackIndex, note.tick, note.lyric, kind, text});
    }

    // There is no note to point at, so the entry carries the placeholder ID and the position of
    // tick 0.
    void addNoSungNotes(qsizetype trackIndex)
    {
        const QString text = localizedFormat(
            QStringLiteral("%@：歌う音がありません。ピアノロールで歌詞のある音を入れてください"),
            m_ruler.positionLabel(0));
        problems.append({ValidationHelpers::placeholderNoteID(), trackIndex, 0, QString(),
                         SynthesisGate::Kind::noSungNotes, text});
    }

    QList<SynthesisGate::Problem> problems;

private:
    BarRuler m_ruler;
    bool m_showsTrack;
};

// Three passes over one track's line: lyrics, then pitch, then the bar limit. The lyric pass must
// come before the pitch pass, which skips the notes already listed.
void checkTrack(const MusicDocument &document, qsizetype trackIndex, const QList<NoteEvent> &line,
                ProblemList &list)
{
    const QHash<QUuid, SynthesisGate::Kind> kinds = SungNoteChecks::unsingableNoteKinds(line);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto kind = kinds.constFind(line[i].id);
        if (kind == kinds.cend())
            continue;
        // Tells the two macron texts apart. With a previous note at tick 0 of length 480, a "ー" at
        // 480 touches it and is blamed on that note's lyric; one at 960 follows a gap and is
        // blamed on the rest. The first note of a line counts as following a rest.
        const bool touchesPrevious = i > 0 && line[i - 1].endTick() == line[i].tick;
        list.addNoteProblem(trackIndex, line[i], *kind, touchesPrevious);
    }

    // A note already named for its lyric is not named again for its pitch.
    QSet<QUuid> named;
    for (const SynthesisGate::Problem &problem : std::as_const(list.problems))
        named.insert(problem.noteID);
    for (const NoteEvent &note : line) {
        if (note.pitch < kLowestPitch && !named.contains(note.id))
            list.addNoteProblem(trackIndex, note, SynthesisGate::Kind::pitchTooLow);
    }

    // However many notes pass the limit, the track gets one entry, placed at the earliest of them
    // and carrying the total. Notes already listed for lyric or pitch are counted here too.
    if (const auto excess = ExportPreparation::notesBeyondBarLimit(document, trackIndex, line)) {
        QList<NoteEvent> cut = excess->crossing + excess->startingAfter;
        std::stable_sort(cut.begin(), cut.end(),
                         [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
        if (!cut.isEmpty())
            list.addNoteProblem(trackIndex, cut.first(), SynthesisGate::Kind::beyondBarLimit, false, cut.size());
    }
}

} // namespace

QList<SynthesisGate::Problem> SynthesisGate::check(const MusicDocument &document,
                                                   const QList<qsizetype> &trackIndices)
{
    // Places name their track only when two or more different tracks are examined; the list {2, 2}
    // counts as one.
    const QSet<qsizetype> distinct(trackIndices.cbegin(), trackIndices.cend());
    ProblemList list(document, distinct.size() >= 2);
    const qsizetype firstIndex = trackIndices.isEmpty() ? 0 : trackIndices.first();
    if (trackIndices.isEmpty()) {
        if (SungNoteChecks::hasNoSungNotes(document))
            list.addNoSungNotes(firstIndex);
        return list.problems;
    }

    bool anyNotes = false;
    for (qsizetype index : trackIndices) {
        // An index outside the document is examined as a track without notes, so it adds nothing
        // to `anyNotes`.
        const bool named = index >= 0 && index < document.tracks.size();
        const QList<NoteEvent> line =
            named ? MusicXMLExporter::monophonic(document.tracks[index].notes.toList(), document.ppq) : QList<NoteEvent>{};
        anyNotes = anyNotes || !line.isEmpty();
        checkTrack(document, index, line, list);
    }
    // The second test catches a song that has sung notes, but none in the tracks chosen for this
    // run. Either way the entry is added once, after the others, under the first index of the
    // list.
    if (SungNoteChecks::hasNoSungNotes(document) || !anyNotes)
        list.addNoSungNotes(firstIndex);
    return list.problems;
}

// The gravest finding picks the sentence: nothing to sing, then only notes past the bar limit,
// then a low pitch, then lyrics.
QString SynthesisGate::summary(const QList<Problem> &problems)
{
    const auto is = [](Kind kind) { return [kind](const Problem &p) { return p.kind == kind; }; };
    if (std::any_of(problems.cbegin(), problems.cend(), is(Kind::noSungNotes)))
        return tr("歌う音がないため、合成を止めました（合成しても何も歌いません）。");
    QList<Problem> others;
    std::copy_if(problems.cbegin(), problems.cend(), std::back_inserter(others),
                 [](const Problem &p) { return p.kind != Kind::beyondBarLimit; });
    if (!problems.isEmpty() && others.isEmpty())
        return tr("曲が 2000 小節より長く、NEUTRINO へ渡せない音があります。その音は歌われないため、合成を止めました。");
    // Lyric and pitch problems are counted together: three lyric problems, one low note and one
    // bar limit entry give the pitch sentence with 4.
    const auto count = static_cast<long long>(others.size());
    if (std::any_of(others.cbegin(), others.cend(), is(Kind::pitchTooLow)))
        return localizedFormat(
            QStringLiteral("NEUTRINO が歌えない音が %d 音あります。このまま合成すると曲全体が失敗するため、合成を止めました。"),
            count);
    return localizedFormat(
        QStringLiteral("NEUTRINO が歌えない歌詞が %d 音あります。このまま合成すると曲全体が失敗するため、合成を止めました。"),
        count);
}

QString SynthesisGate::detail(const QList<Problem> &problems, qsizetype limit)
{
    QString text = summary(problems) + QLatin1Char('\n');
    // A negative limit lists nothing, and one above the number of problems lists them all. With 12
    // problems and a limit of 10, ten bullets are followed by a remainder of 2.
    const qsizetype listed = std::clamp<qsizetype>(limit, 0, problems.size());
    for (qsizetype i = 0; i < listed; ++i)
        text += QStringLiteral("\n・") + problems[i].text;
    if (listed < problems.size())
        text += QLatin1Char('\n')
                + localizedFormat(QStringLiteral("…ほか %d 音"), static_cast<long long>(problems.size() - listed));
    // Looks at every problem, not only the listed ones, so the advice appears even when the
    // fixable ones were cut off by the limit.
    const bool fixable = std::any_of(problems.cbegin(), problems.cend(), [](const Problem &p) {
        return p.kind != Kind::beyondBarLimit && p.kind != Kind::noSungNotes;
    });
    if (fixable) {
        text += QStringLiteral("\n\n")
                + tr("「問題一覧」の各行に直し方の釦があります（伸ばしは「ー」・休符の印は休符へ・音素は仮名へ・記号を外す など）。")
                + QLatin1Char('\n') + tr("釦の無い行は、ピアノロールで歌詞を打ち直すか、その音を休符にしてください。");
    }
    return text;
}

} // namespace orvel
