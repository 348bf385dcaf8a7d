/*
 * Reads one track's tree into notes and records what the song cannot take over. readNotes() passes
 * each Note node to readNote(), which either drops it with a record or builds the note and hands
 * it to applyNoteProperties(). collectTuningCurves() looks at other branches of the same tree and
 * does not need the notes to be read first. The results gather in the public members, and the tree
 * is held by reference, so it must outlive the reader.
 */
#include "import/tssln/tssln_track_reader.h"

#include "base/read_watch.h"
#include "import/ccs/cevio_values.h"
#include "import/import_limit.h"
#include "import/tssln/tssln_node.h"

#include <array>
#include <cmath>
#include <utility>

namespace orvel {

namespace {

// Only a stored flag counts: an integer 1 or the text "true" gives false.
bool isTrue(const TSSLNValue *value)
{
    return value && value->asBool() && *value->asBool();
}

// An int or double property, as a number.
std::optional<double> numberOf(const TSSLNValue &value)
{
    if (const int64_t *i = value.asInt())
        return double(*i);
    if (const double *d = value.asDouble())
        return *d;
    return std::nullopt;
}

} // namespace

TSSLNTrackReader::TSSLNTrackReader(const TSSLNNode &state) : m_state(state) {}

// The count is the caller's and is not reset here, so one counter passed for several tracks makes
// the limit cover them together.
bool TSSLNTrackReader::readNotes(int64_t &keptNotes)
{
    for (const TSSLNNode *song : m_state.kidsNamed(QStringLiteral("Song")))
        for (const TSSLNNode *score : song->kidsNamed(QStringLiteral("Score")))
            for (const TSSLNNode *node : score->kidsNamed(QStringLiteral("Note"))) {
                ReadWatch::checkpoint();
                std::optional<NoteEvent> note = readNote(*node);
                if (!note)
                    continue;
                // Taken before the note is moved away; a following note without a readable Clock
                // is reported at this tick.
                m_lastKeptTick = note->tick;
                notes.append(std::move(*note));
                // The note that passes the limit is already in the list when this returns false.
                if (++keptNotes > ImportLimit::maxNotes)
                    return false;
            }
    return true;
}

std::optional<NoteEvent> TSSLNTrackReader::readNote(const TSSLNNode &node)
{
    const TSSLNValue *lyricValue = node.value(QStringLiteral("Lyric"));
    const QString lyric =
        lyricValue && lyricValue->asString() ? *lyricValue->asString() : QString();
    const TSSLNValue *clockValue = node.value(QStringLiteral("Clock"));
    const TSSLNValue *durationValue = node.value(QStringLiteral("Duration"));
    const std::optional<int64_t> clock = TSSLNValue::intValue(clockValue);
    const std::optional<int64_t> duration = TSSLNValue::intValue(durationValue);
    if (!clock || !duration || *duration < 1) {
        // Without a position the note is reported where the track had got to.
        cevio.addDroppedNote(clock ? cevioClockTicks(*clock) : m_lastKeptTick, lyric,
                             {{QStringLiteral("Clock"), TSSLNValue::valueText(clockValue)},
                              {QStringLiteral("Duration"), TSSLNValue::valueText(durationValue)}});
        return std::nullopt;
    }

    const TSSLNValue *stepValue = node.value(QStringLiteral("PitchStep"));
    const TSSLNValue *octaveValue = node.value(QStringLiteral("PitchOctave"));
    const CeVIOPitch pitch =
        cevioPitch(TSSLNValue::intValue(stepValue), TSSLNValue::intValue(octaveValue));
    NoteEvent note(cevioClockTicks(*clock), *duration / cevioClocksPerTick, pitch.pitch, 100,
                   lyric);
    // A guessed pitch keeps the note; the raw step and octave are recorded with it.
    if (pitch.guessed)
        cevio.addPitchGuess(note,
                            {{QStringLiteral("PitchStep"), TSSLNValue::valueText(stepValue)},
                             {QStringLiteral("PitchOctave"), TSSLNValue::valueText(octaveValue)}});
    applyNoteProperties(node, note);
    return note;
}

void TSSLNTrackReader::applyNoteProperties(const TSSLNNode &node, NoteEvent &note)
{
    // The breath finding copies the lyric as it is now, before the phonemes are applied below.
    if (isTrue(node.value(QStringLiteral("Breath")))) {
        note.hasBreathAfter = true;
        findings.breath.append({note.id, note.tick, note.lyric});
    }
    if (const TSSLNValue *phoneme = node.value(QStringLiteral("Phoneme"));
        phoneme && phoneme->asString()) {
        const QString phonemes = phoneme->asString()->trimmed();
        if (!phonemes.isEmpty())
            applyCeVIOPhonemes(note, phonemes, findings, cevio);
    }
    if (isTrue(node.value(QStringLiteral("SpecialSymbolFalsetto"))))
        findings.falsetto.append({note.id, note.tick, note.lyric});
    if (isTrue(node.value(QStringLiteral("SpecialSymbolRaspy"))))
        findings.addNoteParam(QStringLiteral("しゃがれ声"), note);
    // plainIntValue() ignores text, so only a number or flag that comes to something other than 0
    // is recorded; 0.4 rounds to 0 and is not.
    const std::optional<int64_t> language =
        TSSLNValue::plainIntValue(node.value(QStringLiteral("NoteLanguage")));
    if (language && *language != 0)
        findings.addNoteParam(QStringLiteral("音ごとの言語"), note);
}

void TSSLNTrackReader::collectTuningCurves()
{
    for (const TSSLNNode *parameter : m_state.kidsNamed(QStringLiteral("Parameter"))) {
        // A child of Parameter counts as a curve once it has a Data node, even if that node is
        // empty.
        for (const TSSLNNode &curve : parameter->kids) {
            if (!curve.kidsNamed(QStringLiteral("Data")).isEmpty())
                cevio.addTuningCurve(cevioParameterLabel(curve.type));
        }
    }

    // The neutral value of each track-wide voice setting.
    static const std::array<std::pair<QStringView, double>, 5> defaults{{
        {u"GlobalTune", 0},
        {u"GlobalVibAmp", 1},
        {u"GlobalVibFrq", 1},
        {u"GlobalAlpha", 0},
        {u"GlobalHusky", 0},
    }};
    // Only properties that are present are compared, so a missing setting counts as neutral. The
    // small tolerance absorbs rounding: GlobalVibAmp at 1.0 passes, 1.2 is listed. NaN fails the
    // comparison and is not listed.
    for (const TSSLNNode *global : m_state.kidsNamed(QStringLiteral("GlobalParameters"))) {
        for (const auto &[name, value] : global->props) {
            const std::optional<double> number = numberOf(value);
            if (!number)
                continue;
            for (const auto &[setting, neutral] : defaults) {
                if (name == setting && std::fabs(*number - neutral) > 1e-9)
                    cevio.addTuningCurve(QStringLiteral("トラック全体の声の調整"));
            }
        }
    }

    for (const TSSLNNode *voice : m_state.kidsNamed(QStringLiteral("VoiceInformation"))) {
        for (const TSSLNNode *list : voice->kidsNamed(QStringLiteral("EmotionList"))) {
            // Counted afresh for each list: ratios 0.7 and 0.3 make a blend, 1 and 0 a single
            // style.
            int styles = 0;
            for (const TSSLNNode *emotion : list->kidsNamed(QStringLiteral("Emotion"))) {
                const TSSLNValue *ratio = emotion->value(QStringLiteral("Ratio"));
                const std::optional<double> share = ratio ? numberOf(*ratio) : std::nullopt;
                if (share && *share > 0)
                    ++styles;
            }
            if (styles >= 2)
                cevio.addTuningCurve(QStringLiteral("歌い方の配合"));
        }
    }
}

} // namespace orvel
