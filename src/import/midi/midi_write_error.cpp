/*
 * Turns a write failure into a message for the user. key() picks the Japanese text by kind, and
 * localizedDescription() hands it to localizedFormat with the one value that text has room for, so
 * a new kind needs a case in both.
 */
#include "import/midi/midi_write_error.h"

#include "base/app_language.h"
#include "import/midi/midi_file_writer.h"

namespace orvel {

QString MIDIWriteError::key() const
{
    switch (kind) {
    case Kind::tooManyTracks:
        return QStringLiteral("トラックが %d 本を越えているため、MIDI に書き出せません。"
                              "トラックを減らしてから書き出してください。");
    case Kind::numeratorOutOfRange:
        return QStringLiteral("拍子の分子（%d）が MIDI に書けない値のため、書き出せません。"
                              "拍子を直してから書き出してください。");
    case Kind::tickOutOfRange:
        return QStringLiteral("MIDI に書けない位置（%d tick）に音・テンポ・拍子があるため、"
                              "書き出せません。その位置を直してから書き出してください。");
    case Kind::textTooLong:
        return QStringLiteral("トラック「%@」に MIDI に書けない長さの歌詞か名前があるため、"
                              "書き出せません。短くしてから書き出してください。");
    case Kind::trackTooLarge:
        return QStringLiteral("トラック「%@」が MIDI の1トラックに入る大きさ（4 GiB）を越える"
                              "ため、書き出せません。トラックを分けてから書き出してください。");
    }
    return {};
}

QString MIDIWriteError::localizedDescription() const
{
    // The argument must fit the placeholder in key(): %d takes a number, %@ the track name.
    switch (kind) {
    case Kind::tooManyTracks:
        // This message names the limit, not the count that exceeded it, so value is not read.
        return localizedFormat(key(), static_cast<long long>(MIDIFileWriter::maxTracks));
    case Kind::numeratorOutOfRange:
    case Kind::tickOutOfRange:
        return localizedFormat(key(), static_cast<long long>(value));
    case Kind::textTooLong:
    case Kind::trackTooLarge:
        return localizedFormat(key(), trackName);
    }
    return {};
}

} // namespace orvel
