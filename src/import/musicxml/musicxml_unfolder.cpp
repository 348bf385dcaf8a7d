/*
 * Writes a score out in playing order, so that repeated measures stand in the text as often as
 * they are played. unfoldText finds the parts and their measures, has UnfoldMeasureInfo analyse
 * them, and lets UnfoldPlan decide the order per part. It then copies the text, sending the
 * measures of reordered parts through rewriteMeasure. Positions always refer to the input text,
 * which stays unchanged while the output grows beside it.
 */
#include "import/musicxml/musicxml_unfolder.h"

#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_plan.h"
#include "import/musicxml/xml_element_scanner.h"

#include <QRegularExpression>
#include <QSet>

namespace orvel {

namespace {

using Span = XmlElementScanner::Element;

QList<Span> partsOf(QStringView text)
{
    return XmlElementScanner(text, u"part", u">", false).all();
}

// Attribute names of the marks: "orvel-orig"/"orvel-pass", or with a number
// after "orvel" when the text already uses that prefix anywhere.
std::pair<QString, QString> markNames(const QString &text)
{
    static const QRegularExpression used(QStringLiteral("orvel([0-9]*)-"));
    QSet<QString> taken;
    QRegularExpressionMatchIterator it = used.globalMatch(text);
    while (it.hasNext())
        taken.insert(it.next().captured(1));
    QString suffix;
    // The empty suffix is tried first, then 1, 2 and so on. A text that holds "orvel-" and
    // "orvel1-" gets the prefix "orvel2-", so the marks cannot clash with attributes already
    // there.
    for (int64_t n = 1; taken.contains(suffix); ++n)
        suffix = QString::number(n);
    const QString prefix = QStringLiteral("orvel") + suffix + u'-';
    return {prefix + QStringLiteral("orig"), prefix + QStringLiteral("pass")};
}

struct PartJob {
    Span span;
    QList<Span> measures;
};

} // namespace

// Measure 3 played a second time as the seventh measure starts <measure orvel-pass="2"
// orvel-orig="3" number="7">. First passes get no pass mark.
QString MusicXMLUnfolder::rewriteMeasure(QStringView measure, int64_t sequence, int64_t pass,
                                         const QString &origAttribute, const QString &passAttribute)
{
    QString out = measure.toString();
    constexpr qsizetype kOpen = 8; // "<measure"
    const qsizetype tagEnd = out.startsWith(u"<measure") ? out.indexOf(u'>') : -1;
    if (tagEnd >= 0) {
        if (std::optional<QString> number =
                UnfoldMeasureInfo::attributeValue(u"number", QStringView(out).first(tagEnd + 1))) {
            // A value written in single quotes may hold a double quote, which would end the new
            // attribute too early.
            number->replace(u'"', QStringLiteral("&quot;"));
            out.insert(kOpen, u' ' + origAttribute + QStringLiteral("=\"") + *number + u'"');
        }
        static const QRegularExpression numbered(
            QStringLiteral(R"re(^[^>]*?number\s*=\s*"([^"]*)")re"));
        const QRegularExpressionMatch match = numbered.match(out);
        if (match.hasMatch())
            out.replace(match.capturedStart(1), match.capturedLength(1), QString::number(sequence));
    }
    if (pass >= 2)
        out.insert(kOpen,
                   u' ' + passAttribute + QStringLiteral("=\"") + QString::number(pass) + u'"');
    // The order is already played out, so signs left in the copies would ask for the same repeats
    // and jumps again.
    static const QRegularExpression signs(
        QStringLiteral(R"(<repeat[^/]*/>|<segno[^/]*/>|<coda[^/]*/>|<ending[^>]*/>)"));
    out.remove(signs);
    return out;
}

MusicXMLUnfolder::TextResult MusicXMLUnfolder::unfoldText(const QString &text)
{
    TextResult result;
    std::tie(result.origAttribute, result.passAttribute) = markNames(text);

    QList<PartJob> jobs;
    for (const Span &span : partsOf(text)) {
        // Parts without measures get no job; their text is carried over with the stretches between
        // jobs.
        if (span.in(text).contains(u"<measure"))
            jobs.append({span, {}});
    }
    // Without a usable part the whole text is treated as a single one.
    if (jobs.isEmpty())
        jobs.append({Span{0, text.size()}, {}});
    QList<UnfoldPlan::Part> parts;
    for (PartJob &job : jobs) {
        UnfoldPlan::Part part;
        for (const Span &m :
             XmlElementScanner(text, u"measure", u">/", true).all(job.span.start, job.span.end)) {
            job.measures.append(m);
            part.measures.append(UnfoldMeasureInfo::analyze(m.in(text)));
        }
        // parts and jobs run in step: index p means the same part in both, in the size callbacks
        // and in plan.orders.
        parts.append(std::move(part));
    }

    const UnfoldPlan::Sizes sizes{
        [&](qsizetype p) {
            const PartJob &job = jobs[p];
            // What is written once however often measures repeat: the text before the first
            // measure and after the last.
            return (job.measures.first().start - job.span.start) +
                   (job.span.end - job.measures.last().end);
        },
        [&](qsizetype p, qsizetype m) {
            const Span &measure = jobs[p].measures[m];
            return measure.end - measure.start;
        }};
    const UnfoldPlan plan =
        UnfoldPlan::make(parts, sizes,
                         [&] { return result.origAttribute.size() + result.passAttribute.size(); },
                         kMaxUnfoldedCharacters);
    // Stored before the early return, so the caller learns that a limit was hit even though no
    // text is produced.
    result.stats = plan.stats;
    if (plan.stats.capped || plan.stats.tooLarge)
        return result;

    QString out;
    qsizetype copied = 0;
    bool rewritten = false;
    for (qsizetype p = 0; p < jobs.size(); ++p) {
        const PartJob &job = jobs[p];
        out += QStringView(text).sliced(copied, job.span.start - copied);
        // "copied" marks how far the input has been dealt with. It moves past the part before the
        // branch, so neither path copies the part twice.
        copied = job.span.end;
        if (!plan.orders[p]) {
            out += QStringView(text).sliced(job.span.start, job.span.end - job.span.start);
            continue;
        }
        rewritten = true;
        const QList<UnfoldPlaybackOrder::Pair> &order = *plan.orders[p];
        const QList<Span> &measures = job.measures;
        out += QStringView(text).sliced(job.span.start, measures.first().start - job.span.start);
        // A pair holds a measure index and its pass. The order (0,1), (1,1), (0,2), (1,2) writes
        // two measures twice, numbered 1 to 4, the last two marked as pass 2.
        for (qsizetype k = 0; k < order.size(); ++k)
            out += rewriteMeasure(measures[order[k].first].in(text), k + 1, order[k].second,
                                  result.origAttribute, result.passAttribute);
        out += QStringView(text).sliced(measures.last().end, job.span.end - measures.last().end);
    }
    // result.text is filled only when some part was reordered; otherwise the input still stands as
    // it is.
    if (rewritten) {
        out += QStringView(text).sliced(copied);
        result.text = out;
    }
    return result;
}

} // namespace orvel
