#pragma once

#include <QList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace orvel {

// What one measure (or one measure position merged over all parts) tells
// the playback order: repeat barlines, voltas, and the jump marks D.C.,
// D.S., segno, coda, To Coda and Fine, read from the raw measure text.
struct UnfoldMeasureInfo {
    bool forwardRepeat = false;
    bool backwardRepeat = false;
    int64_t times = 2;                         // passes of the section ending here, 1...16
    std::optional<QList<int64_t>> endingStart; // numbers of a volta beginning here
    bool endingEnds = false;
    bool fine = false;
    bool daCapo = false;
    bool dalSegno = false;
    bool segno = false;
    bool coda = false;
    bool toCoda = false;

    friend bool operator==(const UnfoldMeasureInfo &, const UnfoldMeasureInfo &) = default;

    static UnfoldMeasureInfo analyze(QStringView measure);

    // What single pieces of a measure add, as analyze() reads them: the raw
    // text of a <repeat>, <ending> or <sound> opening tag ("<" to ">"), and
    // the raw text of a <words> element.
    void addRepeatTag(QStringView tag);
    void addEndingTag(QStringView tag);
    void addSoundTag(QStringView tag);
    void addWords(QStringView raw);
    // One record for a measure position: every mark of any part, the most
    // passes asked by a backward repeat, the first volta numbers in part order.
    static UnfoldMeasureInfo merge(const QList<UnfoldMeasureInfo> &infos);

    // The opening tags of an element (self-closing ones too), in text order.
    static QList<QStringView> openingTags(QStringView element, QStringView text);
    // The value of one attribute inside a tag, as written; none when absent.
    static std::optional<QString> attributeValue(QStringView attribute, QStringView tag);
};

} // namespace orvel
