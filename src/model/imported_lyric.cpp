#include "model/imported_lyric.h"

#include "lyrics/lyric_text.h"
#include "lyrics/string_transform.h"

namespace orvel {

namespace {

ImportedLyric classifyUtau(const QString &lyric, const QString &trimmed)
{
    if (trimmed.startsWith(u'+'))
        return ImportedLyric::continuation();
    if (isBreathLyric(trimmed))
        return ImportedLyric::breath();
    return ImportedLyric::text(lyric);
}

ImportedLyric classifySynthesizerV(const QString &lyric, const QString &trimmed)
{
    if (trimmed == u"-")
        return ImportedLyric::continuation();
    if (trimmed == u"br")
        return ImportedLyric::breath();
    if (trimmed == u"sil")
        return ImportedLyric::silence();
    if (trimmed.startsWith(u'.') && trimmed.size() > 1)
        return ImportedLyric::phonemes(trimmed);
    if (trimmed.startsWith(u'\'')) {
        qsizetype marks = 0;
        while (marks < trimmed.size() && trimmed.at(marks) == u'\'')
            ++marks;
        const QString rest = trimmed.mid(marks);
        return ImportedLyric::text(rest.isEmpty() ? lyric : rest);
    }
    return ImportedLyric::text(lyric);
}

} // namespace

ImportedLyric classifyImportedLyric(const QString &lyric, ImportedNoteSource source)
{
    const QString trimmed = lyric.trimmed();
    switch (source) {
    case ImportedNoteSource::ust:
    case ImportedNoteSource::ustx:
        return classifyUtau(lyric, trimmed);
    case ImportedNoteSource::svp:
        return classifySynthesizerV(lyric, trimmed);
    case ImportedNoteSource::vsqx:
    case ImportedNoteSource::vpr:
        return trimmed == u"-" ? ImportedLyric::continuation() : ImportedLyric::text(lyric);
    default:
        // PPSF, CCS, TSSLN, MusicXML and MIDI lyrics are taken as written.
        return ImportedLyric::text(lyric);
    }
}

bool isBreathLyric(const QString &lyric)
{
    const QString trimmed = lyric.trimmed();
    if (trimmed == u"息" || trimmed == u"吸")
        return true;
    const QString lower = trimmed.toLower();
    return lower == u"br" || lower == u"breath";
}

QString katakanaToHiragana(const QString &lyric)
{
    // ICU's transform spells a long-vowel mark after kana as the vowel
    // ("カー" becomes "かあ"); the comparison form keeps the mark, so each
    // run between marks is transformed on its own.
    QStringList runs = LyricText::normalizeLyricText(lyric).split(u'ー');
    for (QString &run : runs)
        run = StringTransform::katakanaToHiragana(run);
    return runs.join(u'ー');
}

} // namespace orvel
