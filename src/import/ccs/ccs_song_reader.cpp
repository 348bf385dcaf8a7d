/*
 * Reads the Note elements of one song into NoteEvents and lists what has to be reported about
 * them. readNotes sends each element through readNote, which places it with the timeline, settles
 * its pitch and then passes the new note on for breath and phonemes. collectTuningCurves is a
 * separate step that adds to the findings and leaves the notes alone. Notes and findings pile up
 * in the public members, so a reader is meant for one song.
 */
#include "import/ccs/ccs_song_reader.h"

#include "base/read_watch.h"
#include "import/ccs/ccs_timeline.h"
#include "import/ccs/cevio_values.h"
#include "import/import_limit.h"
#include "import/strict_numbers.h"

#include <array>
#include <cmath>
#include <utility>

namespace orvel {

namespace {

const QString kClock = QStringLiteral("Clock");
const QString kDuration = QStringLiteral("Duration");
const QString kPitchStep = QStringLiteral("PitchStep");
const QString kPitchOctave = QStringLiteral("PitchOctave");

} // namespace

CCSSongReader::CCSSongReader(const CCSElementTree &tree, const CCSTimeline &timeline)
    : m_tree(tree), m_timeline(timeline)
{
}

bool CCSSongReader::readNotes(Index song, int64_t &keptNotes)
{
    for (Index element : m_tree.descendants(song, u"Note")) {
        ReadWatch::checkpoint();
        std::optional<NoteEvent> note = readNote(element);
        if (!note)
            continue;
        // Kept as the place to report a later note whose Clock cannot be read.
        m_lastKeptTick = note->tick;
        notes.append(std::move(*note));
        // Tested after the count goes up, so exactly maxNotes notes pass and the next one ends the
        // reading. Dropped notes do not count.
        if (++keptNotes > ImportLimit::maxNotes)
            return false;
    }
    return true;
}

std::optional<NoteEvent> CCSSongReader::readNote(Index element)
{
    const QString lyric =
        m_tree.attributeText(element, QStringLiteral("Lyric")).value_or(QString());
    const std::optional<QString> clockText = m_tree.attributeText(element, kClock);
    const std::optional<QString> durationText = m_tree.attributeText(element, kDuration);
    const std::optional<int64_t> clock = strictInt(clockText);
    const std::optional<int64_t> duration = strictInt(durationText);
    const QList<CeVIOFindings::Field> timing{{kClock, clockText}, {kDuration, durationText}};
    if (!clock) {
        // Without a position the note is reported where the song had got to.
        cevio.addDroppedNote(m_lastKeptTick, lyric, timing);
        return std::nullopt;
    }
    // The position is known here, so the drop is reported at the note's own tick.
    if (!duration || *duration < 1) {
        cevio.addDroppedNote(m_timeline.ticks(*clock), lyric, timing);
        return std::nullopt;
    }

    const std::optional<QString> stepText = m_tree.attributeText(element, kPitchStep);
    const std::optional<QString> octaveText = m_tree.attributeText(element, kPitchOctave);
    const CeVIOPitch pitch = cevioPitch(strictInt(stepText), strictInt(octaveText));
    // The timeline shifts positions by the lead-in bar; a length must not be shifted, so it is
    // only divided.
    NoteEvent note(m_timeline.ticks(*clock), *duration / cevioClocksPerTick, pitch.pitch, 100,
                   lyric);
    if (pitch.guessed)
        cevio.addPitchGuess(note, {{kPitchStep, stepText}, {kPitchOctave, octaveText}});
    applyBreathAndPhonetic(element, note);
    return note;
}

void CCSSongReader::applyBreathAndPhonetic(Index element, NoteEvent &note)
{
    if (m_tree.attributeText(element, QStringLiteral("Breath")).value_or(QString()).toLower() ==
        u"true") {
        note.hasBreathAfter = true;
        findings.breath.append({note.id, note.tick, note.lyric});
    }
    const QString phonemes =
        m_tree.attributeText(element, QStringLiteral("Phonetic")).value_or(QString()).trimmed();
    if (!phonemes.isEmpty())
        applyCeVIOPhonemes(note, phonemes, findings, cevio);
}

void CCSSongReader::collectTuningCurves(Index song)
{
    for (Index parameter : m_tree.descendants(song, u"Parameter")) {
        for (Index curve : m_tree.children(parameter)) {
            // A curve counts only when it holds Data at some depth; one without has nothing to
            // lose.
            if (!m_tree.descendants(curve, u"Data").isEmpty())
                cevio.addTuningCurve(cevioParameterLabel(m_tree.at(curve).name));
        }
    }
    for (Index score : m_tree.descendants(song, u"Score"))
        collectScoreSettings(score);
}

void CCSSongReader::collectScoreSettings(Index score)
{
    // The neutral value of each track-wide voice setting.
    static const std::array<std::pair<QStringView, double>, 7> defaults{{
        {u"Alpha", 0},
        {u"Tune", 0},
        {u"PitchShift", 0},
        {u"PitchTune", 0},
        {u"Husky", 0},
        {u"VibAmp", 1},
        {u"VibFrq", 1},
    }};
    int emotions = 0;
    for (const auto &[name, text] : m_tree.attributes(score)) {
        const std::optional<double> value = parseCLocaleNumber(text);
        if (!value)
            continue;
        // Styles are counted, not compared with a neutral value: one style at 1 and the rest at 0
        // is no mix, 0.7 beside 0.3 is.
        if (name.startsWith(u"Emotion")) {
            if (*value > 0)
                ++emotions;
            continue;
        }
        for (const auto &[setting, neutral] : defaults) {
            // The tolerance allows for rounding in the parsed number: a VibAmp of 1 is neutral,
            // 1.2 is reported. A setting the element lacks is not looked at and so counts as
            // neutral.
            if (name == setting && std::fabs(*value - neutral) > 1e-9)
                cevio.addTuningCurve(QStringLiteral("トラック全体の声の調整"));
        }
    }
    if (emotions >= 2)
        cevio.addTuningCurve(QStringLiteral("歌い方の配合"));
}

} // namespace orvel
