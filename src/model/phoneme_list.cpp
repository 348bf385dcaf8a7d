/*
 * Reads a phoneme timing list from label text, writes it back, and picks out the phonemes that
 * overlap a span of time. Loading goes from a size-limited file read through a UTF-8 check to a
 * line-by-line parse that drops unusable lines and keeps the rest in file order. Times stay
 * integers from parse to write and become seconds only for the range query, so a load and save
 * does not round them.
 */
#include "model/phoneme_list.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/text_readers.h"

#include <QDebug>
#include <QSet>
#include <QStringDecoder>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace orvel {

namespace {

constexpr double unitsPerSecond = 10000000.0;

// The set only decides which symbols are named in the log; a phoneme with a symbol outside it is
// still kept. It is built on the first call and reused after that.
const QSet<QString> &knownSymbols()
{
    static const QSet<QString> symbols = {
        QStringLiteral("sil"), QStringLiteral("pau"), QStringLiteral("br"),
        QStringLiteral("a"),   QStringLiteral("i"),   QStringLiteral("u"),
        QStringLiteral("e"),   QStringLiteral("o"),   QStringLiteral("N"),
        QStringLiteral("k"),   QStringLiteral("g"),   QStringLiteral("s"),
        QStringLiteral("z"),   QStringLiteral("t"),   QStringLiteral("d"),
        QStringLiteral("n"),   QStringLiteral("h"),   QStringLiteral("b"),
        QStringLiteral("p"),   QStringLiteral("m"),   QStringLiteral("y"),
        QStringLiteral("r"),   QStringLiteral("w"),   QStringLiteral("sh"),
        QStringLiteral("ch"),  QStringLiteral("ts"),  QStringLiteral("j"),
        QStringLiteral("f"),   QStringLiteral("ky"),  QStringLiteral("gy"),
        QStringLiteral("sy"),  QStringLiteral("jy"),  QStringLiteral("ny"),
        QStringLiteral("by"),  QStringLiteral("py"),  QStringLiteral("my"),
        QStringLiteral("ry"),  QStringLiteral("hy"),
    };
    return symbols;
}

// Splits at runs of spaces and tabs, so repeated separators give no empty fields. The returned
// views point into the caller's text, which must outlive them.
QList<QStringView> splitFields(QStringView line)
{
    QList<QStringView> fields;
    qsizetype start = -1;
    // Runs one step past the last character so that a field ending with the line is closed too;
    // testing the size first keeps line[i] in bounds.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool separator = i == line.size() || line[i] == u' ' || line[i] == u'\t';
        if (separator) {
            if (start >= 0)
                fields.append(line.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return fields;
}

void logPhonemeListWarning(const QString &text)
{
    qWarning().noquote() << QStringLiteral("[PhonemeList] ⚠ ") + text;
}

void reportFindings(const PhonemeList &list, int badLines, const QSet<QString> &unknownSymbols)
{
    QStringList unknown(unknownSymbols.cbegin(), unknownSymbols.cend());
    if (badLines > 0)
        logPhonemeListWarning(QStringLiteral("境界逆転 / 負値の音素を %1 個スキップ").arg(badLines));
    // A QSet has no fixed order, so sorting keeps the message the same from run to run.
    if (!unknown.isEmpty()) {
        std::sort(unknown.begin(), unknown.end());
        logPhonemeListWarning(QStringLiteral("想定外音素ラベル: ") + unknown.join(QStringLiteral(", ")));
    }
    const bool allSilent = std::all_of(list.phonemes.cbegin(), list.phonemes.cend(), [](const Phoneme &p) {
        return p.symbol == QLatin1String("sil") || p.symbol == QLatin1String("pau");
    });
    // all_of is true for an empty list, hence the separate emptiness test.
    if (!list.phonemes.isEmpty() && allSilent)
        logPhonemeListWarning(QStringLiteral("全行が sil / pau（無音のみ）— 合成結果が破綻している可能性"));
}

} // namespace

std::optional<PhonemeList> PhonemeList::load(const QString &path)
{
    const std::optional<QByteArray> bytes =
        BoundedFile::readOrWarn(path, maxFileBytes, QStringLiteral("PhonemeList"));
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

std::optional<PhonemeList> PhonemeList::fromBytes(const QByteArray &bytes)
{
    // Stateless makes a multi-byte character cut off at the end of the data an error instead of a
    // state kept for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    PhonemeList list;
    int badLines = 0;
    QSet<QString> unknown;
    const QList<QStringView> lines = QStringView(text).split(u'\n', Qt::SkipEmptyParts);
    for (QStringView line : lines) {
        const QList<QStringView> fields = splitFields(line);
        // Fields after the third are ignored and so are not written back by toBytes().
        if (fields.size() < 3)
            continue;
        const std::optional<int64_t> start = TextReaders::parseDecimalInteger(fields[0]);
        const std::optional<int64_t> end = TextReaders::parseDecimalInteger(fields[1]);
        if (!start || !end)
            continue;
        // Once this passes, 0 <= start < end holds for the stored phoneme: "500 600 a" is kept,
        // while "500 500 a" is counted as bad.
        if (*start >= *end || *start < 0) {
            ++badLines;
            continue;
        }
        const QString symbol = fields[2].toString();
        if (!knownSymbols().contains(symbol))
            unknown.insert(symbol);
        list.phonemes.append(Phoneme{*start, *end, symbol});
    }

    // Reporting comes before the emptiness test, so a file whose lines were all rejected still
    // leaves its reasons in the log.
    reportFindings(list, badLines, unknown);
    if (list.phonemes.isEmpty())
        return std::nullopt;
    return list;
}

QByteArray PhonemeList::toBytes() const
{
    QByteArray bytes;
    for (const Phoneme &phoneme : phonemes) {
        bytes += QByteArray::number(static_cast<qlonglong>(phoneme.startNS));
        bytes += ' ';
        bytes += QByteArray::number(static_cast<qlonglong>(phoneme.endNS));
        bytes += ' ';
        bytes += phoneme.symbol.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool PhonemeList::write(const QString &path) const
{
    return writeFileAtomically(path, toBytes());
}

QList<Phoneme> PhonemeList::phonemesInRange(double fromSec, double toSec) const
{
    QList<Phoneme> result;
    for (const Phoneme &phoneme : phonemes) {
        const double start = static_cast<double>(phoneme.startNS) / unitsPerSecond;
        const double end = static_cast<double>(phoneme.endNS) / unitsPerSecond;
        // Strict comparisons leave out mere contact: a phoneme from 10000000 to 15000000 spans 1.0
        // to 1.5 s, so a range of 1.5 to 2.0 misses it and 1.4 to 2.0 takes it.
        if (start < toSec && fromSec < end)
            result.append(phoneme);
    }
    return result;
}

} // namespace orvel
