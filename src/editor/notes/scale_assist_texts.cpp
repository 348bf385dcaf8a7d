/*
 * Supplies the labels, symbol names and help texts for the scale assist, along with the rule for
 * when its keyboard switch can be used. Most texts depend on the assist's mode; an edited pitch
 * curve overrides the mode for the keyboard switch and its help. Japanese interface texts pass
 * through `AppLanguage`, while note names and key labels are returned as they are.
 */
#include "editor/notes/scale_assist_texts.h"

#include "base/app_language.h"
#include "model/scale_type.h"

#include <QTextBoundaryFinder>

#include <array>

namespace orvel {

// Built on the first call and shared from then on. Entries ascend without gaps, so a key stands at
// index `fifths` + 7: three sharps at index 10.
const QList<KeySignatureInfo> &ScaleAssistTexts::keyTable()
{
    static const QList<KeySignatureInfo> table{
        {-7, QStringLiteral("Cb / Abm  (♭7)")}, {-6, QStringLiteral("Gb / Ebm  (♭6)")},
        {-5, QStringLiteral("Db / Bbm  (♭5)")}, {-4, QStringLiteral("Ab / Fm   (♭4)")},
        {-3, QStringLiteral("Eb / Cm   (♭3)")}, {-2, QStringLiteral("Bb / Gm   (♭2)")},
        {-1, QStringLiteral("F / Dm    (♭1)")}, {0, QStringLiteral("C / Am    (♮)")},
        {1, QStringLiteral("G / Em    (♯1)")},  {2, QStringLiteral("D / Bm    (♯2)")},
        {3, QStringLiteral("A / F#m   (♯3)")},  {4, QStringLiteral("E / C#m   (♯4)")},
        {5, QStringLiteral("B / G#m   (♯5)")},  {6, QStringLiteral("F# / D#m  (♯6)")},
        {7, QStringLiteral("C# / A#m  (♯7)")},
    };
    return table;
}

QString ScaleAssistTexts::rootName(int64_t pitch)
{
    static const std::array<const char *, 12> names{"C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"};
    // In C++ the remainder of a negative number is negative, hence the second step: pitch -1 gives
    // -1, then 11, which is "B". Pitch 60 gives 0, "C".
    return QString::fromUtf8(names[static_cast<size_t>(((pitch % 12) + 12) % 12)]);
}

QString ScaleAssistTexts::modeSymbol(ScaleAssistMode mode)
{
    switch (mode) {
    case ScaleAssistMode::Off:
        return QStringLiteral("circle");
    case ScaleAssistMode::Display:
        return QStringLiteral("eye");
    case ScaleAssistMode::Warn:
        return QStringLiteral("exclamationmark.triangle");
    case ScaleAssistMode::Lock:
        return QStringLiteral("lock.fill");
    }
    // Reached for a value outside the four enumerators, which then looks like the off mode.
    return QStringLiteral("circle");
}

QString ScaleAssistTexts::buttonText(const ScaleAssist &assist)
{
    if (assist.mode == ScaleAssistMode::Off)
        return AppLanguage::shared().localized(QStringLiteral("スケール"));
    const QString name = displayName(assist.scaleType);
    // Cuts at grapheme boundaries, so a surrogate pair or a letter with combining marks counts as
    // one character and is not split. A name shorter than three characters is taken whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    for (int count = 0; count < 3 && end < name.size(); ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return rootName(assist.rootPitch) + QLatin1Char(' ') + name.left(end);
}

bool ScaleAssistTexts::keyboardDisplayEnabled(const ScaleAssist &assist, bool hasEditedPitchCurve)
{
    return assist.mode != ScaleAssistMode::Off && !hasEditedPitchCurve;
}

QString ScaleAssistTexts::keyboardDisplayHelp(const ScaleAssist &assist, bool hasEditedPitchCurve)
{
    const AppLanguage &language = AppLanguage::shared();
    // Checked before the mode: while a curve is edited, turning the assist on would not enable the
    // switch, so the hint about the mode would mislead.
    if (hasEditedPitchCurve)
        return language.localized(QStringLiteral("ピッチカーブ編集中は全鍵表示に固定されます。"));
    if (assist.mode == ScaleAssistMode::Off)
        return language.localized(QStringLiteral("モードをオフ以外にすると使えます。"));
    return language.localized(QStringLiteral(
        "スケール外の鍵盤を隠してスケール音だけを並べます。音階外の既存音符は直近のスケール行に寄せて表示（データは保持）。"));
}

} // namespace orvel
