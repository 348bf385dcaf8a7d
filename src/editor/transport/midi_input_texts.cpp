/*
 * Supplies the icon name, colour and wording for each MIDI input mode, and spells out a pitch as a
 * note name. The mode functions are plain lookups that share no state, so a new mode needs an
 * entry in each of the four. Names and descriptions go through AppLanguage, with the Japanese text
 * as the lookup key, whereas icon names and note names are used as they are.
 */
#include "editor/transport/midi_input_texts.h"

#include "base/app_language.h"

#include <array>

namespace orvel {

using Mode = MIDIInputManager::Mode;

QString MIDIInputTexts::buttonSymbol(Mode mode)
{
    switch (mode) {
    case Mode::off:
        return QStringLiteral("pianokeys");
    case Mode::preview:
        return QStringLiteral("speaker.wave.2");
    case Mode::stepInput:
        return QStringLiteral("arrow.right.to.line.alt");
    case Mode::realtimeRecord:
        return QStringLiteral("record.circle");
    }
    // Reached only for a value outside the listed modes, which then looks like the off mode;
    // buttonTint falls back the same way.
    return QStringLiteral("pianokeys");
}

StudioColor MIDIInputTexts::buttonTint(Mode mode)
{
    switch (mode) {
    case Mode::off:
        return StudioColor::StudioTextTertiary;
    case Mode::preview:
    case Mode::stepInput:
        return StudioColor::StudioAccent;
    case Mode::realtimeRecord:
        return StudioColor::StudioDanger;
    }
    return StudioColor::StudioTextTertiary;
}

QString MIDIInputTexts::modeName(Mode mode)
{
    const AppLanguage &language = AppLanguage::shared();
    switch (mode) {
    case Mode::off:
        return language.localized(QStringLiteral("オフ"));
    case Mode::preview:
        return language.localized(QStringLiteral("プレビューのみ"));
    case Mode::stepInput:
        return language.localized(QStringLiteral("ステップ入力"));
    case Mode::realtimeRecord:
        return language.localized(QStringLiteral("リアルタイム録音"));
    }
    // An unlisted mode gives an empty string here and in modeDescription, not the wording of the
    // off mode.
    return {};
}

QString MIDIInputTexts::modeDescription(Mode mode)
{
    const AppLanguage &language = AppLanguage::shared();
    switch (mode) {
    case Mode::off:
        return language.localized(QStringLiteral("MIDIキーボードからの入力を無視します。"));
    case Mode::preview:
        return language.localized(QStringLiteral("鍵盤を弾くと音が鳴ります（音符は置かれません）。"));
    case Mode::stepInput:
        return language.localized(
            QStringLiteral("鍵盤を弾くと再生ヘッドの位置に音符を置き、クォンタイズ単位で進みます。"));
    case Mode::realtimeRecord:
        return language.localized(QStringLiteral("再生中の鍵盤入力をそのまま音符として記録します。"));
    }
    return {};
}

QString MIDIInputTexts::noteText(int pitch)
{
    static const std::array<const char *, 12> names{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The remainder takes the sign of the dividend in C++, so -1 % 12 is -1; adding 12 and
    // reducing again gives 11, a valid index into the names.
    const int pitchClass = ((pitch % 12) + 12) % 12;
    // Taking the pitch class off first makes the division exact, also below zero: 61 gives (61 -
    // 1) / 12 - 1 = 4 and the text "C#4 (61)", while -1 gives (-1 - 11) / 12 - 1 = -2.
    const int octave = (pitch - pitchClass) / 12 - 1;
    return QString::fromLatin1(names[static_cast<size_t>(pitchClass)]) + QString::number(octave) + QStringLiteral(" (")
           + QString::number(pitch) + QLatin1Char(')');
}

QString MIDIInputTexts::lastInputText(int pitch)
{
    // The trailing space belongs to the lookup key, so a translation has to bring its own
    // separator.
    return AppLanguage::shared().localized(QStringLiteral("直近入力: ")) + noteText(pitch);
}

} // namespace orvel
