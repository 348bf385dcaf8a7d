/*
 * Errors are made by three factories, each filling just the fields its kind needs, and are turned
 * into messages here. The Japanese sentence from key() doubles as the translation key, so its
 * placeholders stay unfilled until the last step. arguments() supplies the values in placeholder
 * order; text() fills the untranslated sentence with them, while localizedText() hands key and
 * values to localizedFormat(). A new kind therefore has to be handled consistently in key(),
 * arguments() and, if it carries a number, localizedText().
 */
#include "import/musicxml/musicxml_error.h"

#include "base/app_language.h"
#include "import/import_limit.h"

#include <QTextBoundaryFinder>

namespace orvel {

MusicXMLError MusicXMLError::valueError(Kind kind, const QString &value, const QString &measure)
{
    MusicXMLError error;
    error.kind = kind;
    error.value = value;
    error.measure = measure;
    return error;
}

MusicXMLError MusicXMLError::brokenXML(int64_t line)
{
    MusicXMLError error;
    error.kind = Kind::BrokenXML;
    error.line = line;
    return error;
}

// For kinds without an offending value. FileUnreadable made this way still has an empty fileError,
// and its message stays empty until the caller sets that field.
MusicXMLError MusicXMLError::plain(Kind kind)
{
    MusicXMLError error;
    error.kind = kind;
    if (kind == Kind::TooManyMeasures)
        error.limit = 4000;
    return error;
}

QString MusicXMLError::key() const
{
    switch (kind) {
    case Kind::DurationOutOfRange:
        return QStringLiteral(
            "この MusicXML の %@ 小節目に、現実的でない長さの音符があります（duration=%@）。"
            "ファイルが壊れている可能性があります。書き出したソフトで、もう一度書き出してください"
            "。");
    case Kind::DurationUnreadable:
        return QStringLiteral(
            "この MusicXML の %@ 小節目に、長さを数として読めない音符があります（duration=%@）。"
            "書き出したソフトで、もう一度書き出してください。");
    case Kind::DivisionsUnreadable:
        return QStringLiteral("この MusicXML の %@ 小節目の分解能（divisions=%@）を、1 "
                              "以上の10進の数として読めません。"
                              "音の長さを決められないため、読み込みを止めました。書き出したソフトで"
                              "、もう一度書き出してください。");
    case Kind::BrokenXML:
        return QStringLiteral(
            "この MusicXML は途中で切れているか、壊れているため読めませんでした（%d 行目）。"
            "書き出したソフトで、もう一度書き出してください。");
    case Kind::TooManyMeasures:
        return QStringLiteral("繰り返し記号（反復・D.C.・D.S.）を展開すると %d "
                              "小節を超えるため、読み込みを止めました。"
                              "繰り返し記号の置き方を確かめてください。");
    case Kind::NoNotes:
        return QStringLiteral(
            "この MusicXML には音符がありません。ファイルが壊れているか、別の形式かもしれません。"
            "楽譜ソフトで MusicXML として書き出し直してから開いてください。");
    case Kind::NotXML:
        return QStringLiteral(
            "このファイルは MusicXML ではないようです（XML の形になっていません）。"
            "ほかのソフトから MusicXML（.musicxml）か MIDI（.mid）で書き出して開いてください。");
    case Kind::MxlUnzipFailed:
        return QStringLiteral(
            "この .mxl（圧縮した MusicXML）を開けませんでした。途中で切れているか、壊れています。"
            "書き出したソフトで、もう一度書き出すか、ダウンロードし直してください。");
    case Kind::MxlNoScore:
        return QStringLiteral("この .mxl（圧縮した MusicXML）の中に、楽譜が見つかりませんでした。"
                              "書き出したソフトで、MusicXML として書き出し直してください。");
    case Kind::TooManyNotes:
        return ImportLimit::TooManyNotes::key();
    case Kind::TooManyTracks:
        return ImportLimit::TooManyTracks::key();
    case Kind::UnfoldedTooLarge:
        return QStringLiteral("繰り返し記号（反復・D.C.・D.S."
                              "）を展開すると楽譜が大きくなりすぎるため、読み込みを止めました。"
                              "繰り返し記号の置き方を確かめてください。");
    // Not a key with placeholders but the finished text, which is why localizedText() returns it
    // before any translation.
    case Kind::FileUnreadable:
        return fileError;
    }
    // Reached only when kind holds none of the enumerators, since each of them returns above.
    return {};
}

// The measure comes before the value because the three value messages name the measure first;
// swapping them would fill the wrong placeholders.
QStringList MusicXMLError::arguments() const
{
    switch (kind) {
    case Kind::DurationOutOfRange:
    case Kind::DurationUnreadable:
    case Kind::DivisionsUnreadable:
        return {measure, shownValue(value)};
    case Kind::BrokenXML:
        return {QString::number(line)};
    case Kind::TooManyMeasures:
        return {QString::number(limit)};
    case Kind::TooManyNotes:
        return {QString::number(ImportLimit::maxNotes)};
    case Kind::TooManyTracks:
        return {QString::number(ImportLimit::maxTracks)};
    default:
        return {};
    }
}

QString MusicXMLError::text() const
{
    QString out = key();
    for (const QString &argument : arguments()) {
        // Finds the leftmost placeholder of either form. indexOf() gives -1 for a missing one, so
        // a plain minimum would pick -1 although the other form is present.
        const qsizetype at = [&out] {
            const qsizetype textAt = out.indexOf(QStringLiteral("%@"));
            const qsizetype numberAt = out.indexOf(QStringLiteral("%d"));
            if (textAt < 0)
                return numberAt;
            return numberAt < 0 ? textAt : std::min(textAt, numberAt);
        }();
        if (at < 0)
            break;
        out.replace(at, 2, argument);
    }
    return out;
}

QString MusicXMLError::localizedText() const
{
    if (kind == Kind::FileUnreadable)
        return fileError;
    // Unlike arguments(), numbers are passed on as integers here, to go with the "%d" in their
    // keys; the remaining kinds reuse the strings of arguments(), which may be none.
    QList<FormatArg> args;
    switch (kind) {
    case Kind::BrokenXML:
        args.append(static_cast<long long>(line));
        break;
    case Kind::TooManyMeasures:
        args.append(static_cast<long long>(limit));
        break;
    case Kind::TooManyNotes:
        args.append(static_cast<long long>(ImportLimit::maxNotes));
        break;
    case Kind::TooManyTracks:
        args.append(static_cast<long long>(ImportLimit::maxTracks));
        break;
    default:
        for (const QString &argument : arguments())
            args.append(argument);
    }
    return localizedFormat(key(), args);
}

QString MusicXMLError::shownValue(const QString &value)
{
    const QString trimmed = value.trimmed();
    // Characters as the reader sees them: grapheme clusters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    // Each entry is the end of one cluster, so the list size is the number of visible characters;
    // empty text gives an empty list.
    QList<qsizetype> boundaries;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        boundaries.append(at);
    if (boundaries.size() <= 20)
        return trimmed;
    // Index 18 is the end of the 19th cluster. A value of 21 characters thus shows 19 and the
    // ellipsis, 20 in all, while one of exactly 20 is returned whole above.
    return trimmed.left(boundaries[18]) + QChar(0x2026);
}

} // namespace orvel
