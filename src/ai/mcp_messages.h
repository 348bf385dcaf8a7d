#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvel {

// Every fixed sentence the AI command channel answers with, in one place.
// They are Japanese, part of the protocol (the bridge passes them on to the
// AI client with the error code), never translated and never used as a
// format: values are joined to the fixed pieces, numbers in plain decimal.
// A command family adds its own sentences here, next to the forms below.
class McpMessages {
  public:
    McpMessages() = delete;

    // --- Transport and wire ---------------------------------------------------
    static QString notJSON() { return QStringLiteral("JSON として読めません"); }
    static QString lineTooLong() { return QStringLiteral("1行が長すぎます"); }
    static QString switchedOff()
    {
        return QStringLiteral("「AI と繋ぐ」が切られたので、この命令は行いませんでした");
    }

    // --- Dispatch ---------------------------------------------------------------
    // "知らない命令です：" and the name as sent.
    static QString unknownCommand(const QString &command);
    // "知らない引数です：" and the names, sorted, joined by ", ".
    static QString unknownArguments(QStringList names);
    static QString noDocument() { return QStringLiteral("開いている曲がありません"); }
    // An editing command while the editor reads a song in.
    static QString songBeingRead()
    {
        return QStringLiteral("曲を読み込んでいるところです。読み込みが済んでから直してください");
    }
    // A command of the table whose family this build does not carry yet.
    static QString commandNotBuilt() { return QStringLiteral("この命令はまだ使えません"); }

    // --- A host without the capability a command needs ----------------------------
    static QString cannotOpen() { return QStringLiteral("この口では曲を開けません"); }
    static QString cannotSave() { return QStringLiteral("この口では保存できません"); }
    static QString cannotExport() { return QStringLiteral("この口では書き出せません"); }
    static QString cannotEditSong() { return QStringLiteral("この口では曲を直せません"); }
    static QString cannotEditPitch() { return QStringLiteral("この口では曲線を直せません"); }
    static QString cannotEditTiming() { return QStringLiteral("この口では音素の境目を直せません"); }
    static QString cannotApplyFix() { return QStringLiteral("この口では問題を直せません"); }
    static QString cannotSelectTrack() { return QStringLiteral("この口ではトラックを選べません"); }
    static QString cannotSing() { return QStringLiteral("この口では歌わせられません"); }
    static QString cannotUndo() { return QStringLiteral("この口では取り消しを扱えません"); }
    static QString cannotSelect() { return QStringLiteral("この口では選ぶ範囲を扱えません"); }

    // --- The application's host -------------------------------------------------
    static QString editorNotOpen() { return QStringLiteral("編集の画面がまだ開いていません"); }
    static QString editorsClosed() { return QStringLiteral("編集の画面はすべて閉じられています"); }
    static QString editorNotTaking()
    {
        return QStringLiteral("編集の画面は開いていますが、まだ命令を受け取れません");
    }
    static QString openedSongNotInEditor()
    {
        return QStringLiteral("開いた曲が編集の画面に入りませんでした");
    }
    static QString synthesisNotStarted() { return QStringLiteral("合成を始められませんでした"); }

    // --- Forms ------------------------------------------------------------------------
    // "<name> は <lower>〜<upper> の整数で渡してください".
    static QString integerRange(const QString &name, int64_t lower, int64_t upper);
    // "<name> は <lower>〜<upper> の数で渡してください", each bound in its
    // shortest decimal form with at least one digit after the point (0.0,
    // 1.5, -1.0, 200.0).
    static QString numberRange(const QString &name, double lower, double upper);
    // "<name> は true か false で渡してください".
    static QString truthValue(const QString &name);
    // What one request may name at most.
    enum class Counter { notes, points, boundaries };
    // "1回で<verb>のは <maximum> 音までです" (点, か所 for the other counters).
    static QString perRequestMaximum(const QString &verb, int64_t maximum, Counter counter);
    // A bound as numberRange writes it.
    static QString decimal(double value);

    // --- Edit rows ----------------------------------------------------------------------
    static QString editRowShape(int64_t row, const QString &pattern);
    static QString editRowIndexNotInteger(int64_t row);
    static QString noteNotFound(int64_t index, int64_t noteCount);
    static QString duplicateIndex(int64_t index);
    // --- Shared readers -------------------------------------------------------------
    static QString trackMissing() { return QStringLiteral("track（0 から数えたトラックの番号）を渡してください"); }
    // "トラック <index> はありません（トラックは <count> 本）".
    static QString trackNotFound(int64_t index, int64_t trackCount);
    static QString emptyWindow() { return QStringLiteral("toTick は fromTick より大きくしてください"); }
    // "indices に音の index を<minimum>つ以上渡してください".
    static QString indicesMissing(int64_t minimum);
    static QString indicesNotIntegers() { return QStringLiteral("indices は整数の配列で渡してください"); }
    // "edits に <pattern> を1つ以上渡してください".
    static QString editsMissing(const QString &pattern);
    // "<row> 番目の <key> は true か false で渡してください".
    static QString rowFlag(int64_t row, const QString &key);
    // "<row> 番目の <field> は <lower>〜<upper> の整数で渡してください".
    static QString rowInteger(int64_t row, const QString &field, int64_t lower, int64_t upper);

    // --- Reading and opening ------------------------------------------------------------
    static QString openPathInvalid() { return QStringLiteral("path に、/ で始まる道を渡してください"); }
    static QString fileNotFound(const QString &path) { return QStringLiteral("ファイルがありません：") + path; }
    static QString openWhileSynthesizing()
    {
        return QStringLiteral("合成が走っています。済んでから開いてください（⇒ AI が始めた合成なら sing.status "
                              "で済みを確かめられます。⇒ 画面から始めた合成は利用者に確かめてください）");
    }
    static QString unsavedChanges()
    {
        return QStringLiteral("今の曲に保存していない変更があります。先に保存するか、利用者に確かめてください");
    }
    static QString openFailed(const QString &description) { return QStringLiteral("開けませんでした：") + description; }
    static QString openedSongUnreadable() { return QStringLiteral("開いた曲を読めません"); }
    static QString openWhileReading()
    {
        return QStringLiteral("ほかの曲を読み込んでいるところです。済んでから開いてください");
    }
    static QString openCalledOffByUser() { return QStringLiteral("利用者が読み込みを取り消しました"); }

    // --- Lyrics -------------------------------------------------------------------------------
    static QString lyricEditsMissing() { return QStringLiteral("edits に {index, lyric} を1つ以上渡してください"); }
    static QString lyricEditShape() { return QStringLiteral("edits の1つは {index: 整数, lyric: 文字列} で渡してください"); }
    // "歌詞は 64 字までで、改行や制御の字は入れられません（index <index>）".
    static QString lyricRefused(int64_t index);
    static QString lyricMode()
    {
        return QStringLiteral("mode は \"hiragana\" か \"stripUtau\" で渡してください");
    }

    // --- Notes --------------------------------------------------------------------------------
    static QString notesMissing() { return QStringLiteral("notes に {tick, duration, pitch} を1つ以上渡してください"); }
    // "曲の音は 200000 音までです（今 <count> 音）".
    static QString songNoteLimit(int64_t limit, int64_t count);
    // "notes の <i> 番目は {tick, duration, pitch, lyric?, velocity?} で渡してください".
    static QString noteElementShape(int64_t element);
    // "notes の <i> 番目の lyric は 64 字までの文字列で、改行や制御の字は入れられません".
    static QString noteElementLyric(int64_t element);
    static QString indicesWithWindow() { return QStringLiteral("indices と fromTick・toTick は一緒に渡せません"); }
    static QString velocityMode() { return QStringLiteral("set・add・ramp のどれか1つを渡してください"); }
    static QString velocityRamp() { return QStringLiteral("ramp は {from, to}（どちらも 1〜127 の整数）で渡してください"); }

    // --- Issues -------------------------------------------------------------------------------
    static QString issueMissing() { return QStringLiteral("issue に問題の番号（issues.list の index）を渡してください"); }
    static QString suggestionMissing()
    {
        return QStringLiteral("suggestion に提案の番号（issues.list の suggestions の index）を渡してください");
    }
    static QString categoryMissing() { return QStringLiteral("category に問題の分類（issues.list の category）を渡してください"); }
    static QString tickMissing() { return QStringLiteral("tick に問題の tick（issues.list の tick）を整数で渡してください"); }
    static QString issueNotFound(int64_t issue, int64_t count);
    static QString issueChanged(int64_t issue, const QString &category, int64_t tick);
    static QString suggestionNotFound(int64_t issue, int64_t suggestion, int64_t count);
    static QString suggestionNotApplicable(int64_t suggestion, const QString &label);

    // --- Tracks -------------------------------------------------------------------------------
    static QString trackNotSelected(int64_t track);
    static QString mixNothingGiven() { return QStringLiteral("volume・pan・mute・solo のどれか1つ以上を渡してください"); }

    // --- Sing ---------------------------------------------------------------------------------
    // "scope は "all"・"track"・"range"・"rangeTrack" のどれかで渡してください".
    static QString singScope();

    // --- History ------------------------------------------------------------------------------
    // "label に<verb>一番上の段の名（history.read の <list> の先頭）を渡してください".
    static QString historyLabelMissing(const QString &verb, const QString &list);
    static QString historyEmpty(const QString &verb) { return verb + QStringLiteral("段がありません"); }
    static QString historyTopDiffers(const QString &verb, const QString &top);

    // --- Selection ------------------------------------------------------------------------------
    static QString selectionNothingGiven()
    {
        return QStringLiteral("indices・all・fromTick と toTick・clearRange のどれかを渡してください");
    }
    static QString selectionIndicesWithAll() { return QStringLiteral("indices と all は一緒に渡せません"); }
    static QString selectionClearWithRange() { return QStringLiteral("clearRange と fromTick・toTick は一緒に渡せません"); }
    static QString selectionRangeHalf() { return QStringLiteral("区間は fromTick と toTick を一緒に渡してください"); }

    // --- Save and export ------------------------------------------------------------------------
    static QString outputPathInvalid() { return QStringLiteral("path は、/ で始まるファイルの道で渡してください"); }
    static QString outputPathControlCharacter()
    {
        return QStringLiteral("path に制御文字（NUL・改行など）は使えません");
    }
    static QString outputPathNeeded() { return QStringLiteral("path を渡してください（今の曲にファイルがありません）"); }
    static QString outputFolderMissing(const QString &folder)
    {
        return QStringLiteral("保存先のフォルダがありません：") + folder;
    }
    static QString saveExtension() { return QStringLiteral("保存できるのは .rkproj だけです"); }
    static QString musicXMLExtension() { return QStringLiteral("MusicXML で書き出せるのは .musicxml だけです"); }
    static QString midiExtension() { return QStringLiteral("MIDI で書き出せるのは .mid だけです"); }
    static QString saveFailed(const QString &description) { return QStringLiteral("保存できませんでした：") + description; }
    static QString exportFailed(const QString &description) { return QStringLiteral("書き出せませんでした：") + description; }
    static QString allTracksMutedNote(const QString &name)
    {
        return QStringLiteral("全部のトラックが消音のため、トラック「") + name + QStringLiteral("」だけを書き出しました");
    }
    static QString sungTrackNote(const QString &name)
    {
        return QStringLiteral("歌わせるトラック「") + name +
               QStringLiteral("」だけを書き出しました（NEUTRINO は複数のパートを続けて歌うため）");
    }

    // --- Pitch curve and phoneme timing ---------------------------------------------------------
    static QString noPitchCurve()
    {
        return QStringLiteral("ピッチ曲線がありません。先に曲を歌わせてください（曲線は合成の後に出来ます）");
    }
    static QString curveTrackUnknown() { return QStringLiteral("曲線を作ったトラックが分かりません"); }
    static QString curveTrackUnknownUseTicks()
    {
        return QStringLiteral("曲線を作ったトラックが分かりません。fromTick・toTick で渡してください");
    }
    static QString pointsMissing() { return QStringLiteral("points に {tick, pitch} を1つ以上渡してください"); }
    static QString pointShape(int64_t point);
    static QString pointPitch(int64_t point);
    static QString pointTickOrder(int64_t point);
    static QString noTiming()
    {
        return QStringLiteral("音素の境目がありません。先に曲を歌わせてください（境目は合成の後に出来ます）");
    }
    static QString timingEditsMissing() { return QStringLiteral("edits に {index, startSec} を1つ以上渡してください"); }
    static QString timingEditShape(int64_t edit);
    static QString firstPhonemeFixed() { return QStringLiteral("0 番の音素の頭は動かせません（前の音素がありません）"); }
    static QString phonemeNotFound(int64_t index, int64_t count);
    static QString timingStartSeconds(int64_t edit);
    // "edits の <k> 番目：音素 <i> の頭は <A> 秒より後・<B> 秒より前で渡してください（…）".
    static QString timingBounds(int64_t edit, int64_t index, double after, double before);
};


} // namespace orvel
