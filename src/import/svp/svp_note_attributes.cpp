// What one Synthesizer V note asks for that the song cannot hold: phoneme
// overrides, fine tuning, rap, expression attributes and a language of its
// own. Each becomes a finding of the track.
#include "import/svp/svp_parser.h"

#include "import/source/source_json_values.h"
#include "lyrics/kana_conversion.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Groups the attribute names under a few Japanese labels, so different names can lead to the same
// wording. A name that is not in the table and has no branch of its own in recordNoteAttributes()
// produces no finding.
const QHash<QString, QString> &attributeLabels()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        const auto add = [&](std::initializer_list<const char *> names, const char *label) {
            for (const char *name : names)
                built.insert(QString::fromLatin1(name), QString::fromUtf8(label));
        };
        add({"tF0VbrStart", "tF0VbrLeft", "tF0VbrRight", "dF0Vbr", "fF0Vbr", "pF0Vbr"},
            "ビブラート");
        add({"paramLoudness", "paramTension", "paramBreathiness", "paramGender", "paramToneShift"},
            "声質");
        add({"tF0Offset", "tF0Left", "tF0Right", "dF0Left", "dF0Right", "dF0Jitter"},
            "音の移り（ピッチ）");
        add({"dur", "strength", "tNoteOffset", "alt", "phonemes"}, "音素の長さ・位置");
        add({"consonantStrength", "improviseAttackRelease"}, "子音・立ち上がり");
        return built;
    }();
    return table;
}

// Pitch-transition values the editor leaves at 0 without writing a default.
bool zeroMeansUntouched(const QString &name)
{
    // Only these names are excused at 0; tF0Left, for one, is reported at 0 when no default is
    // given.
    return name == u"tF0Offset" || name == u"dF0Left" || name == u"dF0Right" ||
           name == u"dF0Jitter";
}

void recordPhonemes(const QJsonObject &object, const NoteEvent &note, ImportFindings &findings)
{
    const QString phonemes = sourceString(object.value(u"phonemes")).value_or(QString()).trimmed();
    if (phonemes.isEmpty())
        return;
    const std::optional<QString> kana = KanaConversion::kanaFromPhonemes(phonemes);
    // Phonemes that spell the lyric itself override nothing. When they cannot be turned into kana,
    // the finding is still added, with the kana absent.
    if (kana && *kana == note.lyric.trimmed())
        return;
    findings.addPhoneme(note, phonemes, kana);
}

void recordDetune(const QJsonObject &object, const NoteEvent &note, ImportFindings &findings)
{
    const std::optional<double> detune = sourceNumber(object.value(u"detune"));
    if (!detune || *detune == 0)
        return;
    const double semitones = std::round(*detune / 100);
    // Detune is in hundredths of a semitone. 200 gives 2 semitones with no remainder and is
    // recorded as a pitch offset; 250 rounds to 3, is 50 away from 300, and is recorded as fine
    // tuning.
    if (std::fabs(*detune - 100 * semitones) < 0.5)
        findings.addPitchOffset(semitones, note, std::nullopt);
    else
        findings.addNoteParam(QStringLiteral("音の高さの微調整"), note);
}

} // namespace

void SVPParser::recordNoteAttributes(const QJsonObject &object, const NoteEvent &note,
                                     bool japanese, ImportFindings &findings)
{
    // The phoneme check compares kana with the lyric, so it runs only for Japanese notes.
    if (japanese)
        recordPhonemes(object, note, findings);
    recordDetune(object, note, findings);
    if (sourceString(object.value(u"musicalType")) == QStringLiteral("rap"))
        findings.rap.append({note.id, note.tick, note.lyric});

    // A missing or malformed object becomes an empty one: without attributes the loop does
    // nothing, and without defaults no value is skipped as standard.
    const QJsonObject attributes =
        sourceObject(object.value(u"attributes")).value_or(QJsonObject());
    const QJsonObject defaults =
        sourceObject(object.value(u"systemAttributes")).value_or(QJsonObject());
    QStringList names = attributes.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QJsonValue value = attributes.value(name);
        // Numbers and flags equal to the note's own default are skipped. Values of other kinds,
        // such as strings, bypass this test and go straight to the name checks.
        if (const std::optional<double> v = sourceNumber(value)) {
            const std::optional<double> standard = sourceNumber(defaults.value(name));
            // The tolerance absorbs rounding in the written decimals.
            if (standard && std::fabs(*standard - *v) <= 1e-9)
                continue;
            // Applies only when no default is written; a 0 that differs from a written default is
            // a real change and is reported.
            if (!defaults.contains(name) && zeroMeansUntouched(name) && *v == 0)
                continue;
        }
        if (const auto label = attributeLabels().constFind(name);
            label != attributeLabels().cend()) {
            findings.addNoteParam(*label, note);
        } else if (name == u"evenSyllableDuration") {
            // Comparing the optional with false matches a present false or 0 only, so an
            // unreadable value is not reported.
            if (sourceBool(value) == false)
                findings.addNoteParam(QStringLiteral("音素の長さ・位置"), note);
        } else if (name == u"languageOverride") {
            // Lower-casing makes "Japanese" and "japanese" equal, and an empty or non-string
            // override counts as none.
            const QString language = sourceString(value).value_or(QString()).toLower();
            if (!language.isEmpty() && language != u"japanese")
                findings.addForeignNote(note, language);
        }
    }
}

} // namespace orvel
