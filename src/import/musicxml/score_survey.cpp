#include "import/musicxml/score_survey.h"

#include "base/read_watch.h"
#include "import/musicxml/musicxml_text_preparation.h"
#include "import/musicxml/score_playback_planner.h"
#include "import/musicxml/xml_bytes.h"
#include "import/musicxml/xml_token_reader.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstring>

namespace orvel {

namespace {

using Reader = XmlTokenReader;

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The decimal number [-+]?[0-9]*\.[0-9]+ at the start of the text, as the
// text-level steps read it; `length` is set to its length.
std::optional<double> decimalText(QByteArrayView text, qsizetype &length)
{
    qsizetype at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at >= text.size() || text[at] != '.')
        return std::nullopt;
    const qsizetype fraction = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == fraction)
        return std::nullopt;
    bool ok = false;
    const double value = QString::fromLatin1(text.first(at)).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    length = at;
    return value;
}

bool isRegexSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool wholeWithin(double value, int scale)
{
    const double scaled = value * scale;
    return std::fabs(scaled - std::round(scaled)) < 0.000001;
}

// The smallest power of ten up to 1000 that makes the value whole (1000 when
// none does). Whether a unit serves every value whatever their order needs
// each value to stay whole at every larger power once whole at one: a value
// for which that fails is reported as fragile.
int decimalScaleOf(double value, bool &fragile)
{
    int scale = 1;
    while (scale < 1000 && !wholeWithin(value, scale))
        scale *= 10;
    for (int larger = scale * 10; larger < 1000; larger *= 10)
        fragile = fragile || !wholeWithin(value, larger);
    return scale;
}

bool bytesStartWith(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The ignored names by their first byte, for the check of longer names that
// begin with one.
struct IgnoredNames {
    std::array<bool, static_cast<int>(MusicXMLElement::Count_)> elements{};
    std::array<QList<int>, 256> byFirstByte;

    IgnoredNames()
    {
        const QList<QByteArrayView> &names = MusicXMLTextPreparation::ignoredElementNames();
        for (int k = 0; k < names.size(); ++k) {
            elements[static_cast<int>(musicXMLElementOf(names[k]))] = true;
            byFirstByte[static_cast<unsigned char>(names[k][0])].append(k);
        }
    }
};

const IgnoredNames &ignoredNames()
{
    static const IgnoredNames names;
    return names;
}

bool endsWith(QByteArrayView text, QByteArrayView suffix)
{
    return text.size() >= suffix.size() &&
           std::memcmp(text.data() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

class Survey {
  public:
    explicit Survey(QByteArrayView text) : m_text(text), m_reader(Reader::document(text))
    {
        // Only the text after a few start tags is read; the rest is checked.
        m_reader.setPassingOverText(true);
    }

    std::optional<ScoreLayout> run();

  private:
    bool startTag();
    bool endTag();
    void text();
    bool startIgnored(MusicXMLElement element);
    bool startPartwise(MusicXMLElement element, QByteArrayView name);
    bool startTimewise(MusicXMLElement element);
    void startBody(ScoreLayout::Body body);
    void readRawTextStart(MusicXMLElement element);
    void readMeasureMarks(MusicXMLElement element);
    void readLyricKey();
    void readMakeTime();
    void addDecimal(double value);
    bool finish();
    int keyBit(const QString &key);

    ScoreLayout::Body *body() { return m_body < 0 ? nullptr : &m_layout.bodies[m_body]; }

    QByteArrayView m_text;
    Reader m_reader;
    ScoreLayout m_layout;
    bool m_rootSeen = false;

    // An ignored element being passed over: the depth its start tag opened.
    int m_ignoredDepth = -1;
    QByteArrayView m_ignoredName;
    qsizetype m_ignoredStart = 0;
    // Per ignored name: a start tag of a longer name beginning with it,
    // self-closing or not, and the name itself with content. The text-level
    // cut matches names by their beginning and ends an element at the first
    // end tag of its name; both readings agree unless these meet.
    QList<bool> m_prefixEmpty;
    QList<bool> m_prefixOpen;
    QList<bool> m_ignoredWithContent;
    QHash<MusicXMLElement, int> m_ignoredIndex;

    // Partwise: the part element being read, and the measure.
    qsizetype m_part = -1;
    int m_partDepth = -1;
    bool m_partHoldsMeasures = false;
    qsizetype m_firstStray = -1; // a child other than a measure, after a measure
    qsizetype m_headStripped = 0;
    qsizetype m_tailStripped = 0;
    qsizetype m_body = -1;
    int m_bodyDepth = -1;
    int64_t m_ordinal = -1;

    // Timewise: the measure being read, its part, and what lies between.
    bool m_inTimewiseMeasure = false;
    QByteArrayView m_measureAttributes;
    qsizetype m_measureTagStart = 0;
    bool m_measureSeen = false;
    qsizetype m_rootStrayAfterMeasure = -1;
    QHash<QString, qsizetype> m_timewisePartByID;
    uint64_t m_suffixKeys = 0;
    int m_suffixScale = 1;

    // Raw-text rules: the <words> text and a decimal value stand between a
    // start tag and the next "<".
    qsizetype m_wordsAt = -1;
    qsizetype m_wordsTextEnd = -1;
    qsizetype m_wordsBody = -1;
    qsizetype m_decimalAt = -1;

    QHash<QString, int> m_keyBits;
    // The key found last and its bit: lyrics mostly repeat the key before.
    QString m_lastKey;
    int m_lastKeyBit = -1;
    bool m_fragileDecimal = false;
    bool m_unsure = false;
};

std::optional<ScoreLayout> Survey::run()
{
    const QList<QByteArrayView> &ignored = MusicXMLTextPreparation::ignoredElementNames();
    m_prefixEmpty = m_prefixOpen = m_ignoredWithContent = QList<bool>(ignored.size(), false);
    for (int k = 0; k < ignored.size(); ++k)
        m_ignoredIndex.insert(musicXMLElementOf(ignored[k]), k);
    while (!m_unsure) {
        const Reader::Token token = m_reader.next();
        if (token == Reader::Token::Unsure)
            return std::nullopt;
        if (token == Reader::Token::End)
            break;
        if (token == Reader::Token::StartTag) {
            // The walk after this pass tells how far the read has come.
            ReadWatch::checkpoint();
            if (!startTag())
                return std::nullopt;
        } else if (token == Reader::Token::EndTag) {
            if (!endTag())
                return std::nullopt;
        } else {
            text();
        }
        // Text matters right after a <words>, <duration>, <divisions> or <offset> start tag.
        m_reader.setPassingOverText((m_wordsAt < 0 || m_wordsTextEnd >= 0) && m_decimalAt < 0);
    }
    if (m_unsure || !finish())
        return std::nullopt;
    return std::move(m_layout);
}

bool Survey::startTag()
{
    const QByteArrayView name = m_reader.name();
    if (m_ignoredDepth >= 0)
        return !sameName(name, m_ignoredName);
    const MusicXMLElement element = musicXMLElementOf(name, m_text.data() + m_text.size());
    const IgnoredNames &ignored = ignoredNames();
    if (ignored.elements[static_cast<int>(element)])
        return startIgnored(element);
    for (const int k : ignored.byFirstByte[static_cast<unsigned char>(name[0])]) {
        const QByteArrayView ignoredName = MusicXMLTextPreparation::ignoredElementNames()[k];
        if (name.size() <= ignoredName.size() || !bytesStartWith(name, ignoredName))
            continue;
        const bool slash = m_reader.attributes().contains('/');
        if (m_reader.isEmptyElement() && !slash)
            m_prefixEmpty[k] = true;
        else if (!m_reader.isEmptyElement())
            m_prefixOpen[k] = true;
    }
    // The raw-text rules look at what directly follows a start tag.
    m_wordsAt = m_decimalAt = -1;
    const bool timewiseName = name.size() >= 14 && name[0] == 's' && bytesStartWith(name, "score-timewise");
    if (!m_rootSeen) {
        m_rootSeen = true;
        m_layout.timewise = timewiseName;
    } else if (timewiseName) {
        return false;
    }
    if (!(m_layout.timewise ? startTimewise(element) : startPartwise(element, name)))
        return false;
    readRawTextStart(element);
    readMeasureMarks(element);
    if (element == MusicXMLElement::Lyric)
        readLyricKey();
    const QByteArrayView attributes = m_reader.attributes();
    if (attributes.size() >= 9 && std::memchr(attributes.data(), 'k', attributes.size()) &&
        attributes.contains("make-time"))
        readMakeTime();
    return true;
}

bool Survey::startIgnored(MusicXMLElement element)
{
    // A "/" in the start tag keeps the text-level cut from recognising it.
    if (m_reader.attributes().contains('/'))
        return false;
    if (!m_reader.isEmptyElement())
        m_ignoredWithContent[m_ignoredIndex.value(element)] = true;
    m_ignoredDepth = m_reader.depth();
    m_ignoredName = m_reader.name();
    m_ignoredStart = m_reader.tokenStart();
    return true;
}

bool Survey::startPartwise(MusicXMLElement element, QByteArrayView name)
{
    const int depth = m_reader.depth();
    if (element == MusicXMLElement::Part) {
        ++m_ordinal;
        if (m_part >= 0)
            return false;
        if (m_reader.isEmptyElement())
            return m_reader.attributes().isEmpty(); // "<part .../>" would take the next part's end
        ScoreLayout::Part part;
        part.attributes = m_reader.attributes();
        part.tagStart = m_reader.tokenStart();
        part.tagEnd = m_reader.tokenEnd();
        m_layout.parts.append(part);
        m_part = m_layout.parts.size() - 1;
        m_partDepth = depth;
        m_firstStray = -1;
        m_headStripped = m_tailStripped = 0;
        return true;
    }
    if (m_part >= 0 && name[0] == 'm' && bytesStartWith(name, "measure"))
        m_layout.parts[m_part].holdsMeasures = true;
    if (element == MusicXMLElement::Measure) {
        if (m_body >= 0)
            return false;
        ScoreLayout::Body body;
        body.measureAttributes = m_reader.attributes();
        body.tagStart = m_reader.tokenStart();
        body.contentStart = body.contentEnd = body.end = m_reader.tokenEnd();
        body.empty = m_reader.isEmptyElement();
        body.ordinal = m_ordinal;
        if (m_part >= 0) {
            if (depth != m_partDepth + 1)
                m_layout.parts[m_part].keepsWrittenOrder = true;
            m_tailStripped = 0;
        }
        startBody(body);
        if (m_part >= 0)
            m_layout.parts[m_part].bodies.append(m_body);
        else
            m_layout.looseBodies.append(m_body);
        m_bodyDepth = depth;
        return true;
    }
    if (m_part >= 0 && depth == m_partDepth + 1 && m_firstStray < 0 &&
        !m_layout.parts[m_part].bodies.isEmpty())
        m_firstStray = m_reader.tokenStart();
    return true;
}

bool Survey::startTimewise(MusicXMLElement element)
{
    const int depth = m_reader.depth();
    if (element == MusicXMLElement::Measure) {
        if (depth != 2)
            return false;
        if (m_rootStrayAfterMeasure >= 0)
            return false; // dropped by the regrouping
        if (!m_measureSeen)
            m_layout.measuresStart = m_reader.tokenStart();
        m_measureSeen = true;
        m_inTimewiseMeasure = true;
        m_measureAttributes = m_reader.attributes();
        m_measureTagStart = m_reader.tokenStart();
        return true;
    }
    if (depth == 2 && m_measureSeen) {
        m_rootStrayAfterMeasure = m_reader.tokenStart();
        return true;
    }
    if (element == MusicXMLElement::Part) {
        if (!m_inTimewiseMeasure || depth != 3)
            return false;
        static const QRegularExpression id(
            QStringLiteral(R"re((?:^|\s)id\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
        const QRegularExpressionMatch match =
            id.match(QString::fromUtf8(m_reader.attributes()));
        const QString doubleQuoted = match.captured(1);
        const QString key = doubleQuoted.isEmpty() ? match.captured(2) : doubleQuoted;
        auto found = m_timewisePartByID.constFind(key);
        if (found == m_timewisePartByID.constEnd()) {
            ScoreLayout::Part part;
            part.attributes = m_reader.attributes();
            m_layout.parts.append(part);
            found = m_timewisePartByID.insert(key, m_layout.parts.size() - 1);
        }
        ScoreLayout::Body body;
        body.measureAttributes = m_measureAttributes;
        body.tagStart = m_measureTagStart;
        body.contentStart = body.contentEnd = m_reader.tokenEnd();
        body.empty = m_reader.isEmptyElement();
        body.ordinal = *found;
        startBody(body);
        m_layout.parts[*found].bodies.append(m_body);
        m_bodyDepth = depth;
        return true;
    }
    return true;
}

void Survey::startBody(ScoreLayout::Body body)
{
    m_layout.bodies.append(std::move(body));
    m_body = m_layout.bodies.size() - 1;
}

// The raw-text rules: what directly follows a <words> start tag (never
// "<words/>") and a <duration>, <divisions> or <offset> start tag.
void Survey::readRawTextStart(MusicXMLElement element)
{
    using E = MusicXMLElement;
    const bool words = element == E::Words;
    if (!words && element != E::Duration && element != E::Divisions && element != E::Offset)
        return;
    const QByteArrayView attributes = m_reader.attributes();
    if (m_reader.isEmptyElement() && (attributes.isEmpty() || !isBlankByte(attributes[0])))
        return;
    if (!words) {
        m_decimalAt = m_reader.tokenEnd();
    } else if (m_body >= 0) {
        m_wordsAt = m_reader.tokenEnd();
        m_wordsTextEnd = -1;
        m_wordsBody = m_body;
    }
}

// The repeat, volta and jump marks of a measure, read from the raw tags.
void Survey::readMeasureMarks(MusicXMLElement element)
{
    using E = MusicXMLElement;
    ScoreLayout::Body *b = body();
    if (!b)
        return;
    const bool sign = element == E::Repeat || element == E::Segno || element == E::Coda;
    if (!sign && element != E::Ending && element != E::Sound)
        return;
    // A played-out measure drops its self-closing signs; the text-level
    // removal would cut other forms of them otherwise.
    if (sign && (!m_reader.isEmptyElement() || m_reader.attributes().contains('/'))) {
        if (m_part >= 0)
            m_layout.parts[m_part].keepsWrittenOrder = true;
        else if (m_layout.timewise)
            m_layout.parts[b->ordinal].keepsWrittenOrder = true;
        else
            m_unsure = true;
    }
    const QString tag = QString::fromUtf8(
        m_text.sliced(m_reader.tokenStart(), m_reader.tokenEnd() - m_reader.tokenStart()));
    if (element == E::Repeat)
        b->info.addRepeatTag(tag);
    else if (element == E::Ending)
        b->info.addEndingTag(tag);
    else if (element == E::Sound)
        b->info.addSoundTag(tag);
    else if (element == E::Segno)
        b->info.segno = true;
    else
        b->info.coda = true;
}

int Survey::keyBit(const QString &key)
{
    if (m_lastKeyBit >= 0 && key == m_lastKey)
        return m_lastKeyBit;
    auto found = m_keyBits.constFind(key);
    if (found == m_keyBits.constEnd()) {
        if (m_layout.lyricKeys.size() == 64) {
            m_unsure = true;
            return 0;
        }
        m_layout.lyricKeys.append(key);
        found = m_keyBits.insert(key, static_cast<int>(m_layout.lyricKeys.size() - 1));
    }
    m_lastKey = key;
    m_lastKeyBit = *found;
    return m_lastKeyBit;
}

void Survey::readLyricKey()
{
    std::optional<QString> key;
    Reader::AttributeCursor cursor(m_reader.attributes());
    QByteArrayView attributeName;
    QByteArrayView raw;
    while (cursor.next(attributeName, raw)) {
        if (sameName(attributeName, "number")) {
            key = XmlBytes::resolvedAttribute(raw);
            break;
        }
    }
    static const QString firstLine = QStringLiteral("1");
    const uint64_t bit = uint64_t{1} << keyBit(key ? *key : firstLine);
    if (ScoreLayout::Body *b = body())
        b->lyricKeys |= bit;
    else if (m_layout.timewise && m_inTimewiseMeasure)
        return; // outside the measure's parts: the regrouping drops it
    else if (m_layout.timewise && m_measureSeen)
        m_suffixKeys |= bit;
    else
        m_layout.outsideLyricKeys[m_layout.timewise ? -1 : m_ordinal] |= bit;
}

void Survey::addDecimal(double value)
{
    const int scale = decimalScaleOf(value, m_fragileDecimal);
    if (ScoreLayout::Body *b = body())
        b->scale = std::max(b->scale, scale);
    else if (m_layout.timewise && m_inTimewiseMeasure)
        return;
    else if (m_layout.timewise && m_measureSeen)
        m_suffixScale = std::max(m_suffixScale, scale);
    else
        m_layout.outsideScale = std::max(m_layout.outsideScale, scale);
}

// make-time="2.5" as the text-level scan finds it: any attribute whose name
// ends so, its value starting with a decimal number.
void Survey::readMakeTime()
{
    Reader::AttributeCursor cursor(m_reader.attributes());
    QByteArrayView attributeName;
    QByteArrayView raw;
    while (cursor.next(attributeName, raw)) {
        if (!endsWith(attributeName, "make-time"))
            continue;
        while (!raw.isEmpty() && isRegexSpace(raw.front()))
            raw = raw.sliced(1);
        qsizetype length = 0;
        if (const std::optional<double> value = decimalText(raw, length))
            addDecimal(*value);
    }
}

void Survey::text()
{
    const qsizetype start = m_reader.tokenStart();
    if (m_ignoredDepth >= 0)
        return;
    if (m_wordsAt >= 0 && !m_reader.isCData() && start == m_wordsAt && m_wordsTextEnd < 0) {
        m_wordsTextEnd = m_reader.tokenEnd();
    } else {
        m_wordsAt = -1;
    }
    if (m_decimalAt >= 0 && !m_reader.isCData() && start == m_decimalAt) {
        QByteArrayView raw = m_reader.text();
        while (!raw.isEmpty() && isRegexSpace(raw.front()))
            raw = raw.sliced(1);
        while (!raw.isEmpty() && isRegexSpace(raw.back()))
            raw.chop(1);
        qsizetype length = 0;
        const std::optional<double> value = decimalText(raw, length);
        if (value && length == raw.size())
            addDecimal(*value);
    }
    m_decimalAt = -1;
}

bool Survey::endTag()
{
    const int depth = m_reader.depth(); // after the element closed
    const bool synthetic = m_reader.tokenStart() == m_reader.tokenEnd();
    if (m_ignoredDepth >= 0) {
        if (depth == m_ignoredDepth - 1) {
            m_ignoredDepth = -1;
            const qsizetype size =
                XmlBytes::utf16Size(m_text.sliced(m_ignoredStart, m_reader.tokenEnd() - m_ignoredStart));
            if (ScoreLayout::Body *b = body())
                b->strippedSize += size;
            else if (m_part >= 0 && m_layout.parts[m_part].bodies.isEmpty())
                m_headStripped += size;
            else if (m_part >= 0)
                m_tailStripped += size;
        }
        return true;
    }
    if (!synthetic) {
        const QByteArrayView name = m_reader.name();
        // "</words>" right after the words' start tag or their text.
        if (m_wordsAt >= 0 && sameName(name, "words") && m_wordsBody >= 0 &&
            m_reader.tokenEnd() - m_reader.tokenStart() == 8 &&
            m_reader.tokenStart() == (m_wordsTextEnd >= 0 ? m_wordsTextEnd : m_wordsAt)) {
            const QByteArrayView raw =
                m_text.sliced(m_wordsAt, m_reader.tokenStart() - m_wordsAt);
            m_layout.bodies[m_wordsBody].info.addWords(QString::fromUtf8(raw));
        }
        m_wordsAt = m_decimalAt = -1;
    }
    if (m_body >= 0 && depth == m_bodyDepth - 1) {
        ScoreLayout::Body &b = m_layout.bodies[m_body];
        if (!b.empty)
            b.contentEnd = m_reader.tokenStart();
        b.end = m_reader.tokenEnd();
        m_body = -1;
        m_bodyDepth = -1;
        return true;
    }
    if (m_layout.timewise) {
        if (m_inTimewiseMeasure && depth == 1) {
            m_inTimewiseMeasure = false;
            m_layout.measuresEnd = m_reader.tokenEnd();
        }
        return true;
    }
    if (m_part >= 0 && depth == m_partDepth - 1) {
        ScoreLayout::Part &part = m_layout.parts[m_part];
        part.contentEnd = m_reader.tokenStart();
        part.end = m_reader.tokenEnd();
        if (!part.bodies.isEmpty() && m_firstStray >= 0 &&
            m_firstStray < m_layout.bodies[part.bodies.last()].tagStart)
            part.keepsWrittenOrder = true;
        part.ignoredOutsideMeasures = m_headStripped + m_tailStripped;
        m_part = -1;
        m_partDepth = -1;
    }
    return true;
}

bool Survey::finish()
{
    for (qsizetype k = 0; k < m_prefixEmpty.size(); ++k) {
        if (m_prefixEmpty[k] || (m_prefixOpen[k] && m_ignoredWithContent[k]))
            return false;
    }
    if (m_layout.timewise && m_layout.parts.isEmpty() && m_measureSeen)
        return false; // measures without parts stay as they are written
    if (m_fragileDecimal)
        return false;
    // What follows the last measure of a timewise score lands in its last part.
    if (m_layout.timewise) {
        if (m_suffixKeys)
            m_layout.outsideLyricKeys[m_layout.parts.size() - 1] |= m_suffixKeys;
        m_layout.outsideScale = std::max(m_layout.outsideScale, m_suffixScale);
    }
    return ScorePlaybackPlanner::plan(m_text, m_layout);
}

} // namespace

std::optional<ScoreLayout> ScoreSurvey::read(QByteArrayView text)
{
    return Survey(text).run();
}

bool ScoreSurvey::isIgnoredElement(MusicXMLElement element)
{
    return ignoredNames().elements[static_cast<int>(element)];
}

} // namespace orvel
