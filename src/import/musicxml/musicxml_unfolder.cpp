#include "import/musicxml/musicxml_unfolder.h"

#include "import/legacy_encoding.h"
#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_playback_order.h"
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
    for (int64_t n = 1; taken.contains(suffix); ++n)
        suffix = QString::number(n);
    const QString prefix = QStringLiteral("orvel") + suffix + u'-';
    return {prefix + QStringLiteral("orig"), prefix + QStringLiteral("pass")};
}

struct PartJob {
    Span span;
    QList<Span> measures;
    QList<UnfoldMeasureInfo> infos;
};

class Unfolding {
  public:
    Unfolding(QStringView text, const QString &orig, const QString &pass)
        : text(text), orig(orig), pass(pass)
    {
    }

    // The part's new text, or none when it stays as it is.
    std::optional<QString> unfoldPart(PartJob &job, const QList<UnfoldMeasureInfo> *shared);

    UnfoldStats stats;
    qsizetype budget = MusicXMLUnfolder::kMaxUnfoldedCharacters;

  private:
    QStringView text;
    const QString &orig;
    const QString &pass;
};

std::optional<QString> Unfolding::unfoldPart(PartJob &job, const QList<UnfoldMeasureInfo> *shared)
{
    const QList<Span> &measures = job.measures;
    stats.measuresOriginal += measures.size();
    if (measures.isEmpty())
        return std::nullopt;
    QList<UnfoldMeasureInfo> infos;
    if (shared && shared->size() == measures.size()) {
        infos = *shared;
    } else {
        for (const Span &m : measures)
            infos.append(UnfoldMeasureInfo::analyze(m.in(text)));
    }
    // Without repeats, voltas or jumps the part is performed as written,
    // however long it is: the caps are for playing repeats out, not for
    // refusing a long song.
    const bool reorders = std::any_of(infos.cbegin(), infos.cend(), [](const UnfoldMeasureInfo &i) {
        return i.backwardRepeat || i.endingStart || i.daCapo || i.dalSegno;
    });
    if (!reorders) {
        stats.measuresUnfolded = std::max<int64_t>(stats.measuresUnfolded, measures.size());
        return std::nullopt;
    }
    const QList<UnfoldPlaybackOrder::Pair> order = UnfoldPlaybackOrder::compute(infos, stats);
    stats.measuresUnfolded = std::max<int64_t>(stats.measuresUnfolded, order.size());
    if (stats.capped)
        return std::nullopt;
    bool inOrder = order.size() == measures.size();
    for (qsizetype k = 0; inOrder && k < order.size(); ++k)
        inOrder = order[k].first == k && order[k].second == 1;
    if (inOrder)
        return std::nullopt;

    // Charge the written text against the budget before building any of it.
    const qsizetype head = measures.first().start - job.span.start;
    const qsizetype tail = job.span.end - measures.last().end;
    qsizetype size = head + tail;
    for (const auto &[index, p] : order) {
        size += measures[index].end - measures[index].start + orig.size() + pass.size() + 40;
        if (size > budget) {
            stats.tooLarge = true;
            return std::nullopt;
        }
    }
    budget -= size;

    QString out;
    out.reserve(size);
    out += text.sliced(job.span.start, head);
    for (qsizetype k = 0; k < order.size(); ++k)
        out += MusicXMLUnfolder::rewriteMeasure(measures[order[k].first].in(text), k + 1,
                                                order[k].second, orig, pass);
    out += text.sliced(measures.last().end, tail);
    return out;
}

} // namespace

QString MusicXMLUnfolder::rewriteMeasure(QStringView measure, int64_t sequence, int64_t pass,
                                         const QString &origAttribute, const QString &passAttribute)
{
    QString out = measure.toString();
    constexpr qsizetype kOpen = 8; // "<measure"
    const qsizetype tagEnd = out.startsWith(u"<measure") ? out.indexOf(u'>') : -1;
    if (tagEnd >= 0) {
        if (std::optional<QString> number =
                UnfoldMeasureInfo::attributeValue(u"number", QStringView(out).first(tagEnd + 1))) {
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
    static const QRegularExpression signs(
        QStringLiteral(R"(<repeat[^/]*/>|<segno[^/]*/>|<coda[^/]*/>|<ending[^>]*/>)"));
    out.remove(signs);
    return out;
}

MusicXMLUnfolder::Result MusicXMLUnfolder::unfold(const QByteArray &partwise)
{
    const std::optional<QString> decoded = decodeUtf8Strictly(partwise);
    if (!decoded)
        return Result{partwise, {}, QStringLiteral("orvel-orig"), QStringLiteral("orvel-pass")};
    TextResult unfolded = unfoldText(*decoded);
    return Result{unfolded.text ? unfolded.text->toUtf8() : partwise, unfolded.stats,
                  unfolded.origAttribute, unfolded.passAttribute};
}

MusicXMLUnfolder::TextResult MusicXMLUnfolder::unfoldText(const QString &text)
{
    TextResult result;
    std::tie(result.origAttribute, result.passAttribute) = markNames(text);

    QList<PartJob> jobs;
    for (const Span &span : partsOf(text)) {
        if (span.in(text).contains(u"<measure"))
            jobs.append({span, {}, {}});
    }
    if (jobs.isEmpty())
        jobs.append({Span{0, text.size()}, {}, {}});
    for (PartJob &job : jobs) {
        for (const Span &m :
             XmlElementScanner(text, u"measure", u">/", true).all(job.span.start, job.span.end))
            job.measures.append(m);
    }

    // Parts with the same number of measures play in step: every mark of
    // any part counts for all of them.
    std::optional<QList<UnfoldMeasureInfo>> shared;
    if (jobs.size() >= 2) {
        const qsizetype count = jobs.first().measures.size();
        const bool same =
            count > 0 && std::all_of(jobs.cbegin(), jobs.cend(),
                                     [&](const PartJob &j) { return j.measures.size() == count; });
        if (same) {
            for (PartJob &job : jobs) {
                for (const Span &m : std::as_const(job.measures))
                    job.infos.append(UnfoldMeasureInfo::analyze(m.in(text)));
            }
            shared.emplace();
            for (qsizetype k = 0; k < count; ++k) {
                QList<UnfoldMeasureInfo> atK;
                for (const PartJob &job : std::as_const(jobs))
                    atK.append(job.infos[k]);
                shared->append(UnfoldMeasureInfo::merge(atK));
            }
        }
    }

    Unfolding unfolding(text, result.origAttribute, result.passAttribute);
    QString out;
    qsizetype copied = 0;
    bool rewritten = false;
    for (PartJob &job : jobs) {
        const std::optional<QString> part = unfolding.unfoldPart(job, shared ? &*shared : nullptr);
        if (unfolding.stats.capped || unfolding.stats.tooLarge) {
            result.stats = unfolding.stats;
            return result;
        }
        out += QStringView(text).sliced(copied, job.span.start - copied);
        if (part) {
            out += *part;
            rewritten = true;
        } else {
            out += QStringView(text).sliced(job.span.start, job.span.end - job.span.start);
        }
        copied = job.span.end;
    }
    result.stats = unfolding.stats;
    if (rewritten) {
        out += QStringView(text).sliced(copied);
        result.text = out;
    }
    return result;
}

} // namespace orvel
