#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace orvel {

class TranslationTable;

// The keys the text lookup was asked for, while the record is on: the walk
// over every screenshot scene turns it on, so each text a view shows is
// checked against the translation table whatever path led it to the lookup
// (a label that keeps its key, a window's title, a table of rows). Texts are
// looked up on worker threads too (the score check), so noting is safe from
// any thread. Off in the application and the tests.
class LookedUpKeys {
  public:
    static void setRecording(bool on);
    static bool isRecording() { return s_recording.load(std::memory_order_relaxed); }

    // Notes one key; nothing while the record is off.
    static void note(const QString &key);

    // The keys noted since the last take, each once, sorted; the record keeps
    // recording but starts empty again.
    static QStringList take();

    // Why `key` would be shown untranslated in some language: "no row" when
    // the table has none, "no English text" (Chinese, Korean) when that cell
    // holds only blanks; empty when every language has its text. A key with
    // no kana, kanji or Japanese mark in it (a key signature's name, a lone
    // "…") reads the same in every language: never a problem.
    static QString problem(const TranslationTable &table, const QString &key);

  private:
    static std::atomic<bool> s_recording;
};

} // namespace orvel
