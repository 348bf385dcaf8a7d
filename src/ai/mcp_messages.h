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
};

} // namespace orvel
