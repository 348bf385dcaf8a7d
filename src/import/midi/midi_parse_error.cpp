/*
 * Turns the reason a MIDI file was refused into text for the user. The Japanese sentence doubles
 * as the lookup key for the interface language, so localizedDescription() starts from key(). The
 * two limit errors take their keys from ImportLimit and need a number filled in, which is why they
 * go through localizedFormat instead of a plain look-up.
 */
#include "import/midi/midi_parse_error.h"

#include "base/app_language.h"
#include "import/import_limit.h"

namespace orvel {

QString MIDIParseError::key() const
{
    switch (kind) {
    case Kind::invalidHeader:
        return QStringLiteral("MIDI ファイルとして読めません（ファイルの頭が MIDI "
                              "の形になっていません）。ファイルが壊"
                              "れているか、別の形式かもしれません。元のソフトで "
                              "MIDI（.mid）として書き出し直してから開"
                              "いてください。");
    case Kind::unsupportedFormat:
        return QStringLiteral(
            "形式2の "
            "MIDI（曲の中にパターンを並べる形）には対応していません。元のソフトで形式0か形式"
            "1の MIDI として書き出し直してから開いてください。");
    case Kind::unexpectedEOF:
        return QStringLiteral(
            "MIDI "
            "ファイルが途中で終わっていて、音を1つも読めませんでした。ファイルをダウンロードし直"
            "すか、元のソフトで書き出し直してから開いてください。");
    case Kind::noNotes:
        return QStringLiteral(
            "この MIDI "
            "ファイルには音符がありません。ファイルが壊れているか、別の形式かもしれません。"
            "元のソフトで音符の入った MIDI を書き出し直してから開いてください。");
    case Kind::tooManyNotes:
        return ImportLimit::TooManyNotes::key();
    case Kind::tooManyTracks:
        return ImportLimit::TooManyTracks::key();
    }
    // Reached when kind holds a value outside the enum; the text is then a null string.
    return {};
}

QString MIDIParseError::localizedDescription() const
{
    if (kind == Kind::tooManyNotes)
        return localizedFormat(key(), static_cast<long long>(ImportLimit::maxNotes));
    if (kind == Kind::tooManyTracks)
        return localizedFormat(key(), static_cast<long long>(ImportLimit::maxTracks));
    return AppLanguage::shared().localized(key());
}

} // namespace orvel
