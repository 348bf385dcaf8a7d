#pragma once

#include "validation/export_preparation.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvel {

// The console lines of a run as the log keeps them. A run may print
// millions of lines (a progress line per frame, an error per frame before
// it fails), so past a bound the log holds the first lines, one line saying
// how many were left out, and the last lines. A left-out line that names a
// bar NEUTRINO refused, or its rest bar added in front, stays after that
// line, once per bar: the analysis of a failed run reads these to mark the
// notes to blame. Lines are appended at the end; only a trim of the
// left-out stretch changes the lines before it. Main thread only.
class BoundedSynthesisLog {
  public:
    static constexpr qsizetype kHeadLines = 2'000;
    static constexpr qsizetype kHeadChars = qsizetype{2} << 20;
    // The last lines: once the tail holds kTailSlack lines (or characters)
    // more than this, its oldest go, down to this.
    static constexpr qsizetype kTailLines = 8'000;
    static constexpr qsizetype kTailChars = qsizetype{4} << 20;
    static constexpr qsizetype kTailSlack = 2'000;
    static constexpr qsizetype kTailSlackChars = qsizetype{2} << 20;
    // Left-out lines kept for the bars they name: one for each bar a score
    // Orvel writes can have, NEUTRINO's added rest bar in front of it, and
    // the line that says it added that bar.
    static constexpr qsizetype kKeptLines = ExportPreparation::barLimit + 2;
    static constexpr qsizetype kKeptChars = qsizetype{1} << 20;
    // The most lines the log holds: the head, the left-out line, the kept
    // lines and the tail at its longest.
    static constexpr qsizetype kMaxLines = kHeadLines + 1 + kKeptLines + kTailLines + kTailSlack;

    BoundedSynthesisLog();
    explicit BoundedSynthesisLog(const QStringList &lines);

    const QStringList &lines() const { return m_lines; }
    void append(const QString &line);
    // How many lines were left out so far.
    int64_t leftOut() const { return m_leftOut; }
    // How many lines it took in over its life: the newest of them are the
    // last lines, so a reader that saw `taken()` lines before knows which
    // came since.
    int64_t taken() const { return m_taken; }
    // Tells one log from another (a new run's from the last one's): every
    // log made gets its own.
    uint64_t identity() const { return m_identity; }

  private:
    void trimTail();
    bool keepForItsBars(const QString &line);
    QString leftOutLine() const;

    uint64_t m_identity;
    QStringList m_lines;
    int64_t m_taken = 0;
    qsizetype m_headLines = 0;
    qsizetype m_headChars = 0;
    bool m_headClosed = false;
    // Lines from here on are the tail; before it, after the head, stand the
    // left-out line and the kept lines.
    qsizetype m_tailStart = 0;
    qsizetype m_tailChars = 0;
    qsizetype m_keptChars = 0;
    int64_t m_leftOut = 0;
    QSet<int64_t> m_keptBars;
    bool m_keptAddedRest = false;
};

} // namespace orvel
