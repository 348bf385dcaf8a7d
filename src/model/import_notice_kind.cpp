/*
 * Supplies the text form of an import's handling and the key sets that steer how a notice's places
 * are judged after edits. ImportNotice::placeApplies consults lyricSealKeys first and
 * pitchSealKeys second, so a key put in both would follow the lyric rule. The sets are built once
 * and shared.
 */
#include "model/import_notice_kind.h"

namespace orvel {

namespace {

QSet<QString> keySet(std::initializer_list<const char16_t *> keys)
{
    QSet<QString> set;
    for (const char16_t *key : keys)
        set.insert(QString::fromUtf16(key));
    return set;
}

} // namespace

// The kept case leaves the switch, so the final return also covers a value outside the enum.
QString ImportNoticeKind::rawValue(Handling handling)
{
    switch (handling) {
    case Handling::dropped:
        return QStringLiteral("dropped");
    case Handling::converted:
        return QStringLiteral("converted");
    case Handling::kept:
        break;
    }
    return QStringLiteral("kept");
}

// Tries each handling against rawValue, so the spellings live in one place. The match is exact:
// "Kept" or an empty text gives no value.
std::optional<ImportNoticeKind::Handling> ImportNoticeKind::handlingFromRawValue(const QString &raw)
{
    for (Handling handling : {Handling::dropped, Handling::converted, Handling::kept}) {
        if (rawValue(handling) == raw)
            return handling;
    }
    return std::nullopt;
}

// Kinds in which one note carries several syllables.
const QSet<QString> &ImportNoticeKind::syllableSplitKeys()
{
    static const QSet<QString> keys = keySet({u"twoLyricsOnOneNote", u"elision"});
    return keys;
}

const QSet<QString> &ImportNoticeKind::lyricSealKeys()
{
    // Several of these belong to the importers' own catalogues; the model
    // only needs their keys to judge whether a place went stale.
    static const QSet<QString> keys = keySet({
        u"twoLyricsOnOneNote", u"elision", u"midiLyricWithoutOnset", u"midiLyricMovedNote",
        u"midiOrnamentNotes", u"midiMelisma", u"openUtauHyphen", u"glottalOnlyLyric",
        u"phoneticHintWithoutKana", u"phonemeOverride", u"mxSlurMelisma", u"mxTieAcrossGap",
        u"midiLyricOverflow", u"midiLyricGarbled", u"phonemeOverrideNoKana", u"cevioLyricFromPhoneme",
        u"midiLyricOverflowInChord",
    });
    return keys;
}

// For these kinds a place outlives a move or a new length of its note, as long as the pitch stays;
// its fixes do not.
const QSet<QString> &ImportNoticeKind::pitchSealKeys()
{
    static const QSet<QString> keys = keySet({
        u"fermata", u"silentInSource", u"ornaments", u"glissando", u"falsetto", u"rapNotes",
        u"spokenPart", u"singingStyleWords", u"synthParameters", u"microtones", u"pitchOffsetWhole",
        u"breathConverted", u"secondVerse", u"gracesWithoutLyric",
    });
    return keys;
}

size_t qHash(const ImportNoticeKind &kind, size_t seed) noexcept
{
    return qHashMulti(seed, kind.key, static_cast<int>(kind.severity), static_cast<int>(kind.handling),
                      static_cast<int>(kind.category), kind.message, kind.detail.has_value(),
                      kind.detail.value_or(QString()), kind.buttons);
}

} // namespace orvel
