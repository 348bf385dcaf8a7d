// Piapro Studio's singing settings, which the song cannot hold: each one set
// away from the editor's neutral value is recorded as a finding, so the user
// learns what was not carried over.
#include "import/ppsf/ppsf_parser.h"

#include "import/source/source_json_values.h"
#include "import/vocaloid_phonemes.h"
#include "model/ticks.h"

namespace orvel {

namespace {

// A value that sourceNumber cannot read, such as a missing key, counts as neutral, so older or
// sparse data yields no finding.
bool isNonZero(const QJsonValue &value)
{
    const std::optional<double> number = sourceNumber(value);
    return number && *number != 0;
}

// The counterpart of isNonZero for settings whose neutral value is not zero. The comparison is
// exact: against 1'000'000, a stored 999'999 is a difference, while a missing field is not.
bool differsFrom(const QJsonValue &value, double neutral)
{
    const std::optional<double> number = sourceNumber(value);
    return number && *number != neutral;
}

bool isTrue(const QJsonValue &value)
{
    return sourceBool(value).value_or(false);
}

// Reports phonemes fixed by hand, but only where the lyric does not already say the same. Blank
// symbols are passed over, and so are symbols whose kana equals the trimmed lyric.
void recordProtectedPhonemes(const QJsonObject &event, const NoteEvent &note,
                             ImportFindings &findings)
{
    if (!isTrue(event.value(u"protected")))
        return;
    const std::optional<QString> symbols = sourceString(event.value(u"symbols"));
    if (!symbols)
        return;
    const QString trimmed = symbols->trimmed();
    if (trimmed.isEmpty())
        return;
    // Symbols that have no kana reading still go on to addPhoneme, with an empty kana, since they
    // cannot be shown to match the lyric.
    const std::optional<QString> kana = kanaFromVocaloidPhonemes(trimmed);
    if (kana && *kana == note.lyric.trimmed())
        return;
    findings.addPhoneme(note, trimmed, kana);
}

} // namespace

// Only the presence of points counts. Their values are not looked at, so a flat envelope is
// reported like a curved one.
bool PPSFParser::hasEnvelopePoints(const QString &key, const QJsonObject &object)
{
    const std::optional<QJsonObject> envelope = sourceObject(object.value(key));
    const std::optional<QJsonArray> points =
        envelope ? sourceArray(envelope->value(u"points")) : std::nullopt;
    return points && !points->isEmpty();
}

// Checks the settings stored in the singing event itself; recordEditorNoteAttributes does the same
// for the editor's entry of that note. Several settings share one label, so a note with both
// consonant_rate and adjust_speed set reaches addNoteParam twice under it.
void PPSFParser::recordEventNoteAttributes(const QJsonObject &event, const NoteEvent &note,
                                           ImportFindings &findings)
{
    const QString attack = QStringLiteral("子音・立ち上がり");
    // The neutral rate is 1'000'000 for these four keys, so 1'200'000 is recorded and an absent
    // rate is not.
    for (const char16_t *rate : {u"consonant_rate", u"consonant_speed_rate", u"attack_speed_rate",
                                 u"release_speed_rate"}) {
        if (differsFrom(event.value(QStringView(rate)), 1'000'000))
            findings.addNoteParam(attack, note);
    }
    if (isTrue(event.value(u"adjust_speed")) || isTrue(event.value(u"vcl_like_note_off")))
        findings.addNoteParam(attack, note);

    const QString portamento = QStringLiteral("ポルタメント");
    // Type 5 is the neutral one here, so a stored 0 is recorded as a change.
    if (differsFrom(event.value(u"portamento_type"), 5))
        findings.addNoteParam(portamento, note);
    if (hasEnvelopePoints(QStringLiteral("portamento_envelope"), event))
        findings.addNoteParam(portamento, note);

    if (hasEnvelopePoints(QStringLiteral("note_on_pit_envelope"), event) ||
        hasEnvelopePoints(QStringLiteral("note_off_pit_envelope"), event))
        findings.addNoteParam(QStringLiteral("ピッチ曲線"), note);
    if (isNonZero(event.value(u"vib_setting_id")) ||
        hasEnvelopePoints(QStringLiteral("vib_depth"), event) ||
        hasEnvelopePoints(QStringLiteral("vib_rate"), event))
        findings.addNoteParam(QStringLiteral("ビブラート"), note);

    recordProtectedPhonemes(event, note, findings);
}

// The caller must pass the note that the entry's event_index points to, because the findings are
// tied to that note. The vibrato and portamento labels are the same as in
// recordEventNoteAttributes, which keeps both sources under one name.
void PPSFParser::recordEditorNoteAttributes(const QJsonObject &editorNote, const NoteEvent &note,
                                            ImportFindings &findings)
{
    if (isNonZero(editorNote.value(u"vibrato_preset_id")) ||
        isNonZero(editorNote.value(u"vibrato_depth")) ||
        isNonZero(editorNote.value(u"vibrato_rate")))
        findings.addNoteParam(QStringLiteral("ビブラート"), note);
    if (isNonZero(editorNote.value(u"voice_color_id")) ||
        isNonZero(editorNote.value(u"voice_release_id")))
        findings.addNoteParam(QStringLiteral("声質"), note);
    if (isNonZero(editorNote.value(u"note_gain_value")))
        findings.addNoteParam(QStringLiteral("音量"), note);
    // The neutral preset is 1, not 0, so isNonZero would give the wrong answer here in both
    // directions.
    if (differsFrom(editorNote.value(u"note_env_preset_id"), 1))
        findings.addNoteParam(QStringLiteral("音の表情"), note);

    // Neutral means a length of 180 together with an offset of -120. An offset of 0 is therefore a
    // finding, and either field alone is enough.
    if (differsFrom(editorNote.value(u"portamento_length"), 180) ||
        differsFrom(editorNote.value(u"portamento_offset"), -120))
        findings.addNoteParam(QStringLiteral("ポルタメント"), note);

    // The keys are matched by prefix, so further auto_ai settings are covered without being named.
    // The loop stops at the first one that is not zero, which gives a note at most one such
    // finding.
    for (auto it = editorNote.constBegin(); it != editorNote.constEnd(); ++it) {
        if (it.key().startsWith(u"auto_ai") && isNonZero(it.value())) {
            findings.addNoteParam(QStringLiteral("AI の表情"), note);
            break;
        }
    }
}

// Records one curve for each parameter that has an active, non-empty sequence or at least one
// layer.
void PPSFParser::recordParameterCurves(const std::optional<QJsonArray> &parameters,
                                       ImportFindings &findings)
{
    for (const QJsonValue &value : parameters.value_or(QJsonArray())) {
        const QJsonObject parameter = value.toObject();
        const std::optional<QJsonObject> base = sourceObject(parameter.value(u"base-sequence"));
        const QJsonArray sequence =
            base ? sourceObjectArray(base->value(u"sequence")).value_or(QJsonArray())
                 : QJsonArray();
        const QJsonArray layers = sourceArray(parameter.value(u"layers")).value_or(QJsonArray());
        // Points stored while use_sequence is off do not count by themselves; such a parameter is
        // reported only when it also has layers.
        const bool sequenced = base && isTrue(base->value(u"use_sequence")) && !sequence.isEmpty();
        if (!sequenced && layers.isEmpty())
            continue;
        const QString name =
            base ? sourceString(base->value(u"name")).value_or(QString()) : QString();
        // The place is the first point in stored order, even when layers alone caused the report.
        // Without points it is the start of the song.
        const double position =
            sequence.isEmpty()
                ? 0.0
                : sourceNumber(sequence.first().toObject().value(u"pos")).value_or(0);
        // A missing or unfamiliar name falls to the voice quality label, so the curve is still
        // reported.
        const QString label = name == u"dynamics"     ? QStringLiteral("音量の曲線")
                              : name == u"pitch_bend" ? QStringLiteral("ピッチ曲線")
                                                      : QStringLiteral("声質");
        findings.addCurve(label, clampToTickRange(position));
    }
}

} // namespace orvel
