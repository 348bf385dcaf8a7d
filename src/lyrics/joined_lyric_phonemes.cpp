#include "lyrics/joined_lyric_phonemes.h"

#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>

namespace orvel {

namespace {

constexpr char32_t kLongVowel = 0x30FC; // ー
constexpr char32_t kVowelDrop = 0x2019; // ’, skipped by the reading

int piecesIn(const QString &phonemes)
{
    return int(phonemes.split(u' ', Qt::SkipEmptyParts).size());
}

// The kana table as the reading walks it: the phonemes of each kana and
// kana pair, and the kana that start a pair.
struct ReadingTable {
    QHash<char32_t, int> single;
    QHash<uint64_t, int> pair;
    QSet<char32_t> pairStarts;
};

const ReadingTable &readingTable()
{
    static const ReadingTable table = [] {
        ReadingTable built;
        const QHash<char32_t, QString> &single = KanaPhonemeTable::singleKanaPhonemes();
        for (auto it = single.cbegin(); it != single.cend(); ++it)
            built.single.insert(it.key(), piecesIn(it.value()));
        const QHash<uint64_t, QString> &pairs = KanaPhonemeTable::kanaPairPhonemes();
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            built.pair.insert(it.key(), piecesIn(it.value()));
            built.pairStarts.insert(char32_t(it.key() >> 32));
        }
        return built;
    }();
    return table;
}

// Each scalar of the text in order, a lone surrogate as its own value, as
// UnicodeText::scalars gives them.
template <typename Take> void forEachScalar(QStringView text, Take take)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            take(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else {
            take(char32_t(unit));
        }
    }
}

// Where the last scalar of combining class 0 starts; -1 when there is none.
qsizetype lastStarter(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0) {
        qsizetype start = end - 1;
        char32_t scalar = text.at(start).unicode();
        if (QChar::isLowSurrogate(scalar) && start > 0 && text.at(start - 1).isHighSurrogate()) {
            --start;
            scalar = QChar::surrogateToUcs4(text.at(start).unicode(), char16_t(scalar));
        }
        if (QChar::combiningClass(scalar) == 0)
            return start;
        end = start;
    }
    return -1;
}

// The starter and its marks (in canonical order, so a class's marks stand
// together) without the marks no later piece can make a difference with.
QString withoutSpentMarks(const QString &tail)
{
    QString kept;
    int lastClass = -1;
    int ofClass = 0;
    forEachScalar(tail, [&](char32_t scalar) {
        const int combining = QChar::combiningClass(scalar);
        if (combining != 0) {
            ofClass = combining == lastClass ? ofClass + 1 : 1;
            lastClass = combining;
            if (ofClass > JoinedLyricPhonemes::marksKeptPerClass)
                return;
        }
        kept += UnicodeText::fromScalar(scalar);
    });
    return kept.size() == tail.size() ? tail : kept;
}

} // namespace

void JoinedLyricPhonemes::Reading::take(char32_t scalar)
{
    if (stopped || !UnicodeText::isXMLScalar(scalar))
        return; // the normalisation drops what XML cannot carry
    if (LyricText::isLyricTrimCharacter(scalar)) {
        // Trimmed at the ends; inside, where the reading stops, as none of
        // them is a kana, "ー" or "’".
        if (started && !trimmed)
            trimmed = scalar;
        return;
    }
    started = true;
    if (trimmed) {
        const char32_t inside = *trimmed;
        trimmed.reset();
        read(inside);
    }
    read(scalar);
}

void JoinedLyricPhonemes::Reading::read(char32_t scalar)
{
    if (stopped)
        return;
    if (scalar == kLongVowel)
        longVowel = true;
    else if (scalar != kVowelDrop)
        otherThanLongVowel = true;
    if (pairing) {
        const char32_t first = *pairing;
        pairing.reset();
        const auto pair = readingTable().pair.constFind(KanaPhonemeTable::pairKey(first, scalar));
        if (pair != readingTable().pair.cend()) {
            phonemes += *pair;
            return;
        }
        readAlone(first);
        if (stopped)
            return;
    }
    if (readingTable().pairStarts.contains(scalar)) {
        pairing = scalar;
        return;
    }
    readAlone(scalar);
}

void JoinedLyricPhonemes::Reading::readAlone(char32_t scalar)
{
    const auto single = readingTable().single.constFind(scalar);
    if (single != readingTable().single.cend())
        phonemes += *single;
    else if (scalar != kLongVowel && scalar != kVowelDrop)
        stopped = true;
}

int JoinedLyricPhonemes::Reading::finished() const
{
    Reading end = *this;
    if (end.pairing) {
        const char32_t last = *end.pairing;
        end.pairing.reset();
        end.readAlone(last);
    }
    // A lyric of long vowel marks alone holds its note: one phoneme.
    if (end.longVowel && !end.otherThanLongVowel)
        return 1;
    return int(std::min<int64_t>(end.phonemes, INT_MAX));
}

void JoinedLyricPhonemes::State::feed(QStringView piece)
{
    QString text = std::move(tail);
    text.append(piece);
    tail = QString();
    if (!composed) {
        // A high surrogate at the end may yet pair with the next piece.
        const bool open = !text.isEmpty() && text.back().isHighSurrogate();
        forEachScalar(QStringView(text).first(text.size() - (open ? 1 : 0)),
                      [this](char32_t scalar) { reading.take(scalar); });
        if (open)
            tail = text.back();
        return;
    }
    // What comes after the last starter either composes with it or is
    // reordered among the marks after it; what stands before it never
    // changes again.
    const QString normalized = UnicodeText::composed(text);
    const qsizetype starter = std::max<qsizetype>(0, lastStarter(normalized));
    forEachScalar(QStringView(normalized).first(starter),
                  [this](char32_t scalar) { reading.take(scalar); });
    tail = withoutSpentMarks(normalized.sliced(starter));
}

int JoinedLyricPhonemes::State::count() const
{
    Reading end = reading;
    forEachScalar(tail, [&end](char32_t scalar) { end.take(scalar); });
    return end.finished();
}

JoinedLyricPhonemes::State JoinedLyricPhonemes::stateOf(QStringView text, bool composed)
{
    State state;
    state.composed = composed;
    state.feed(text);
    return state;
}

int JoinedLyricPhonemes::countWith(const QString &next)
{
    m_triedPiece = next;
    if (!m_state.composed && LyricCharacterClasses::containsCombiningMarks(next)) {
        // Everything is composed now: read once more from the start.
        m_tried = stateOf(QString(m_text + next), true);
    } else {
        m_tried = m_state;
        m_tried->feed(next);
    }
    return m_tried->count();
}

void JoinedLyricPhonemes::joinTried()
{
    if (!m_tried)
        return;
    m_state = std::move(*m_tried);
    m_tried.reset();
    if (m_state.composed)
        m_text.clear(); // never read again
    else
        m_text += m_triedPiece;
    m_triedPiece.clear();
}

void JoinedLyricPhonemes::join(const QString &piece)
{
    countWith(piece);
    joinTried();
}

int JoinedLyricPhonemes::count() const
{
    return m_state.count();
}

} // namespace orvel
