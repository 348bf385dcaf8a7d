#include "synthesis/bounded_synthesis_log.h"

#include "base/app_language.h"
#include "synthesis/synthesis_gate.h"

#include <atomic>

namespace orvel {

namespace {

uint64_t nextIdentity()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

BoundedSynthesisLog::BoundedSynthesisLog() : m_identity(nextIdentity()) {}

BoundedSynthesisLog::BoundedSynthesisLog(const QStringList &lines) : BoundedSynthesisLog()
{
    for (const QString &line : lines)
        append(line);
}

void BoundedSynthesisLog::append(const QString &line)
{
    ++m_taken;
    if (!m_headClosed) {
        if (m_headLines < kHeadLines && m_headChars + line.size() <= kHeadChars) {
            m_lines.append(line);
            ++m_headLines;
            m_headChars += line.size();
            m_tailStart = m_lines.size();
            return;
        }
        // The head is the run's first lines: once one does not fit, later
        // ones go to the tail however short they are.
        m_headClosed = true;
    }
    m_lines.append(line);
    m_tailChars += line.size();
    const qsizetype tailLines = m_lines.size() - m_tailStart;
    if (tailLines > kTailLines + kTailSlack || m_tailChars > kTailChars + kTailSlackChars)
        trimTail();
}

// Cut in one go, a slack's worth at a time and in place, so that a run of
// millions of lines moves the log a few times per line at most.
void BoundedSynthesisLog::trimTail()
{
    const qsizetype tailLines = m_lines.size() - m_tailStart;
    qsizetype drop = 0;
    while (tailLines - drop > 1 && (tailLines - drop > kTailLines || m_tailChars > kTailChars)) {
        m_tailChars -= m_lines[m_tailStart + drop].size();
        ++drop;
    }
    QStringList kept;
    for (qsizetype i = m_tailStart; i < m_tailStart + drop; ++i) {
        if (keepForItsBars(m_lines[i]))
            kept.append(m_lines[i]);
        else
            ++m_leftOut;
    }
    m_lines.remove(m_tailStart, drop);
    // Between the head and the tail: the left-out line, then the kept lines
    // in the order they came.
    if (m_tailStart == m_headLines) {
        m_lines.insert(m_headLines, leftOutLine());
        ++m_tailStart;
    } else {
        m_lines[m_headLines] = leftOutLine();
    }
    for (const QString &line : std::as_const(kept))
        m_lines.insert(m_tailStart++, line);
}

bool BoundedSynthesisLog::keepForItsBars(const QString &line)
{
    if (m_keptChars + line.size() > kKeptChars)
        return false;
    const SynthesisGate::ParsedLog parsed = SynthesisGate::parseLine(line);
    bool names = parsed.addedRest && !m_keptAddedRest;
    for (const SynthesisGate::LogHit &hit : parsed.hits) {
        // A bar past those a written score has (and NEUTRINO's rest bar in
        // front) names no note; a bar named before adds nothing.
        if (hit.measure >= 1 && hit.measure <= ExportPreparation::barLimit + 1 &&
            !m_keptBars.contains(hit.measure))
            names = true;
    }
    if (!names)
        return false;
    m_keptAddedRest = m_keptAddedRest || parsed.addedRest;
    for (const SynthesisGate::LogHit &hit : parsed.hits) {
        if (hit.measure >= 1 && hit.measure <= ExportPreparation::barLimit + 1)
            m_keptBars.insert(hit.measure);
    }
    m_keptChars += line.size();
    return true;
}

QString BoundedSynthesisLog::leftOutLine() const
{
    return AppLanguage::shared().localizedFormat(
        QStringLiteral("⋯ %d 行を省きました（NEUTRINO が小節を名指した行は残しています）⋯"),
        {FormatArg(static_cast<long long>(m_leftOut))});
}

} // namespace orvel
