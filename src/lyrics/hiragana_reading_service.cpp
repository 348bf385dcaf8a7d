/*
 * Turns Japanese text into hiragana by letting MeCab split it and converting the katakana reading
 * of each morpheme. The dictionary folder is looked up first, but the dictionary itself is opened
 * only when a public method first needs it, through ensureTagger. That attempt happens once per
 * service, and its outcome, a tagger or a reason, is kept for later calls. One mutex guards this
 * state and the tagger, so calls from several threads take turns.
 */
#include "lyrics/hiragana_reading_service.h"

#include "lyrics/string_transform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mecab.h>

#include <vector>

namespace orvel {

namespace {

// Debian's IPA dictionary in UTF-8; the folder named by the system MeCab
// configuration is the fallback.
const char *const kIpadicFolder = "/var/lib/mecab/dic/ipadic-utf8";
const char *const kMecabrc = "/etc/mecabrc";

bool holdsDictionary(const QString &folder)
{
    // The empty check comes first because QDir treats an empty path as the current directory,
    // where a stray sys.dic would then count.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("sys.dic"))).isFile();
}

QString dictionaryFolderFromMecabrc()
{
    QFile file(QString::fromLatin1(kMecabrc));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The trailing \s* also takes the line break that readLine keeps. A commented line such as ";
    // dicdir = x" does not match, and the first line that does wins.
    static const QRegularExpression dicdir(QStringLiteral("^\\s*dicdir\\s*=\\s*(.*?)\\s*$"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch match = dicdir.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// The IPA dictionary's features: part of speech (4 fields), conjugation
// type and form, base form, reading, pronunciation. Unknown words stop
// after the seventh field and have no reading.
QString readingField(const char *feature)
{
    const QString features = QString::fromUtf8(feature);
    const QStringList fields = features.split(QLatin1Char(','));
    if (fields.size() < 8)
        return QString();
    // Index 7 is the eighth field: "名詞,一般,*,*,*,*,猫,ネコ,ネコ" gives ネコ. An empty result tells
    // reading() to use the surface text.
    const QString &reading = fields.at(7);
    return reading == QLatin1String("*") ? QString() : reading;
}

} // namespace

HiraganaReadingService &HiraganaReadingService::shared()
{
    static HiraganaReadingService service(findDictionaryFolder());
    return service;
}

HiraganaReadingService::HiraganaReadingService(QString dictionaryFolder)
    : m_dictionaryFolder(std::move(dictionaryFolder))
{
}

// Defined here, where mecab.h makes Tagger a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
HiraganaReadingService::~HiraganaReadingService() = default;

QString HiraganaReadingService::findDictionaryFolder()
{
    const QString ipadic = QString::fromLatin1(kIpadicFolder);
    if (holdsDictionary(ipadic))
        return ipadic;
    const QString configured = dictionaryFolderFromMecabrc();
    return holdsDictionary(configured) ? configured : QString();
}

bool HiraganaReadingService::ensureTagger()
{
    if (m_tried)
        return m_tagger != nullptr;
    // Set before anything can fail, so a failure is final for this service: a dictionary installed
    // later is not noticed.
    m_tried = true;
    if (!holdsDictionary(m_dictionaryFolder)) {
        m_unavailableReason =
            m_dictionaryFolder.isEmpty()
                ? QStringLiteral("no MeCab dictionary is installed (package mecab-ipadic-utf8)")
                : QStringLiteral("no MeCab dictionary in %1").arg(m_dictionaryFolder);
        return false;
    }
    // Arguments as a vector, so a folder name is never split or reinterpreted;
    // the empty resource file keeps a user's own MeCab settings out.
    QByteArray program("orvel");
    QByteArray rcOption("-r");
    QByteArray rcFile("/dev/null");
    QByteArray dicOption("-d");
    QByteArray folder = QFile::encodeName(m_dictionaryFolder);
    std::vector<char *> argv = {program.data(), rcOption.data(), rcFile.data(), dicOption.data(),
                                folder.data()};
    m_tagger.reset(MeCab::createTagger(static_cast<int>(argv.size()), argv.data()));
    if (!m_tagger) {
        m_unavailableReason = QStringLiteral("MeCab could not open %1: %2")
                                  .arg(m_dictionaryFolder, QString::fromUtf8(MeCab::getTaggerError()));
        return false;
    }
    const MeCab::DictionaryInfo *info = m_tagger->dictionary_info();
    const QString charset = info ? QString::fromLatin1(info->charset).toLower() : QString();
    // Text goes to MeCab as UTF-8 and comes back read as UTF-8, so another charset would garble
    // both. Dropping the tagger makes later calls report failure too.
    if (charset != QLatin1String("utf-8") && charset != QLatin1String("utf8")) {
        m_tagger.reset();
        m_unavailableReason =
            QStringLiteral("the MeCab dictionary in %1 is not UTF-8").arg(m_dictionaryFolder);
        return false;
    }
    return true;
}

std::optional<QString> HiraganaReadingService::reading(const QString &text)
{
    // Held until the nodes have been walked, because they belong to the tagger and its next parse
    // reuses them.
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!ensureTagger()) {
        if (!m_warned) {
            m_warned = true;
            qWarning().noquote() << QStringLiteral("[Reading] ⚠ kanji readings are unavailable: %1")
                                        .arg(m_unavailableReason);
        }
        return std::nullopt;
    }
    QString out;
    if (text.isEmpty())
        return out;
    // Kept in a named variable because each node's surface points into these bytes during the
    // loop.
    const QByteArray utf8 = text.toUtf8();
    const MeCab::Node *node = m_tagger->parseToNode(utf8.constData(), static_cast<size_t>(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const QString reading = readingField(node->feature);
        // The surface is not null-terminated, so its length must be passed along.
        if (reading.isEmpty())
            out += QString::fromUtf8(node->surface, node->length);
        else
            out += StringTransform::katakanaToHiragana(reading);
    }
    return out;
}

QString HiraganaReadingService::readingOrSurface(const QString &text)
{
    // Takes no lock itself: reading() locks m_lock, and a std::mutex must not be locked twice by
    // one thread.
    return reading(text).value_or(text);
}

bool HiraganaReadingService::isAvailable()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return ensureTagger();
}

QString HiraganaReadingService::unavailableReason()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // Run first so that the reason is filled in even when nothing has been read yet; this may load
    // the dictionary.
    ensureTagger();
    return m_unavailableReason;
}

} // namespace orvel
