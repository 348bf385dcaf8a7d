#pragma once
// Everything the reader learns while it walks one score. One state serves
// exactly one import. Units: a div is a position or length in the file's
// divisions times unitScale, counted from the start of the current segment;
// a tick is an absolute song position at the document's ppq; a raw tick is a
// tick before the part's pickup shift is added.
#include "import/musicxml/musicxml_element.h"
#include "import/musicxml/musicxml_error.h"
#include "import/musicxml/musicxml_records.h"
#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

struct MusicXMLParserState {
    static constexpr int64_t kNoteLimit = 200'000;
    static constexpr int64_t kDivCeiling = (int64_t{1} << 61) - 1;
    static constexpr int64_t kDivFloor = -(int64_t{1} << 61);

    // Result, error, limits.
    MusicDocument result;
    std::optional<MusicXMLError> parseError;
    int64_t soundingNoteCount = 0;

    // The elements open around the current event, innermost last.
    QList<MusicXMLElement> elementStack;

    // Parts.
    QList<PartBuffer> parts;
    QHash<QString, int64_t> partIndexByID;
    int64_t pi = -1;
    int64_t partOrdinal = -1;
    QHash<QString, QString> partNameByID;
    std::optional<QString> scorePartID;
    QSet<int64_t> droppedParts;
    QMap<int64_t, QUuid> partMainFirstID;
    QSet<QUuid> spokenTrackFirstIDs;

    // Timing.
    int64_t divisions = 480;
    int64_t segBaseTick = 0;
    int64_t posDiv = 0;
    int64_t chordStartPosDiv = 0;
    int64_t chordGraceShift = 0;
    int64_t unitScale = 1;
    int64_t pendingDuration = 0;
    bool inBackup = false;
    bool inForward = false;

    // Measure. The text-level unfolder marks the measures it writes with the
    // source number and the pass under attribute names no measure of the file
    // uses; the streaming reader hands both over with the measure's start.
    QString origAttribute = QStringLiteral("orvel-orig");
    QString passAttribute = QStringLiteral("orvel-pass");
    bool measureActive = false;
    int64_t currentPass = 1;
    bool measureImplicit = false;
    int64_t measureStartTick = 0;
    int64_t measureMaxPosDiv = 0;
    QString measureNumberText;
    QList<IrregularMeasure> irregularMeasures;

    // Metre, key and transposition.
    int64_t partTSNumerator = 4;
    int64_t partTSDenominator = 4;
    int64_t partTSAnchor = 0;
    bool inTime = false;
    struct TimeGroup {
        QString beats;
        QString type;
    };
    QList<TimeGroup> timeGroups;
    std::optional<QString> timeBeatsPending;
    QList<TSRec> tsRecs;
    int64_t transposeSemitones = 0;
    int64_t transposeChromaticAcc = 0;
    int64_t transposeOctaveAcc = 0;

    // Current note.
    bool inNote = false;
    bool isRest = false;
    bool isChord = false;
    bool isTieStart = false;
    bool isTieStop = false;
    QString pitchStep = QStringLiteral("C");
    int64_t pitchOctave = 4;
    int64_t pitchAlter = 0;
    std::optional<double> noteMicroAlter;
    std::optional<QString> pitchUnreadable;
    int64_t noteDuration = 0;
    int64_t noteVelocity = 100;
    QString noteTypeName;
    int64_t noteVoice = 1;
    int64_t noteStaff = 1;
    bool isGrace = false;
    bool graceSlash = false;
    std::optional<double> graceStealPrev;
    std::optional<double> graceStealFollow;
    std::optional<double> graceMakeTime;
    bool isCue = false;
    bool isUnpitched = false;
    bool noteFermata = false;
    bool noteBreathMark = false;
    bool noteCaesura = false;
    QStringList noteOrnaments;
    QStringList noteGlides;
    std::optional<QString> noteHeadName;
    std::optional<QString> noteIPA;
    bool inPlay = false;
    QList<LyricLine> noteLyrics;
    std::optional<LyricLine> currentLyric;
    QString noteLyric;
    std::optional<QString> noteExtendType;
    bool noteSlurStart = false;
    bool noteSlurStop = false;

    // Across the notes of one part.
    bool melismaOpen = false;
    bool slurOpen = false;
    bool slurCarriesSyllable = false;
    QHash<TieKey, qsizetype> tieMap;
    QMap<int64_t, QList<PendingGrace>> pendingGraces;

    // Lyric lines and verses.
    QHash<int64_t, QSet<QString>> lyricKeysByPartOrdinal;
    struct OtherVerseLine {
        QUuid id;
        QString key;
        QString text;
    };
    QHash<int64_t, QList<OtherVerseLine>> otherVerseLines;
    QHash<int64_t, QSet<QString>> usedVerseKeys;
    // The part and key last added to usedVerseKeys: nearly every note of a
    // part adds the same one again.
    std::optional<std::pair<int64_t, QString>> lastUsedVerseKey;
    QSet<QString> consumedRestLyrics;
    struct TwoLyricRestore {
        QUuid noteID;
        QString text;
        std::optional<GraceRestore> restore;
    };
    QList<TwoLyricRestore> twoLyricRestores;

    // Grace notes that were not made into notes (see GraceNotes).
    struct BareGraceRestore {
        int64_t part = 0;
        std::optional<QUuid> noteID;
        int64_t rawTick = 0;
        QString text; // pitch labels joined with a space
        std::optional<GraceRestore> restore;
    };
    QList<BareGraceRestore> bareGraceRestores;
    QList<TrailingGraces> bareAfterRestores;

    // Fermatas.
    struct NoteFermata {
        int64_t part = 0;
        QUuid id;
    };
    QList<NoteFermata> noteFermatas;
    struct RestFermata {
        int64_t part = 0;
        int64_t rawTick = 0;
        int64_t dur = 0;
    };
    QList<RestFermata> restFermatas;

    // Directions and tempo (filled by the direction handling).
    bool inDirection = false;
    int64_t dirStartPosDiv = 0;
    std::optional<double> dirSoundTempo;
    std::optional<double> dirMetronomeBPM;
    double dirOffsetDiv = 0;
    bool dirOffsetSound = false;
    QStringList dirWords;
    bool dirSwing = false;
    struct MetricModulation {
        double from = 120;
        double to = 120;
        QString label;
    };
    std::optional<MetricModulation> dirMetricMod;
    std::optional<QString> dirMetronomeUnreadable;
    bool inMetronome = false;
    std::optional<QString> metroBeatUnit;
    int64_t metroDots = 0;
    int64_t metroUnitsSeen = 0;
    std::optional<double> metroPerMinute;
    std::optional<QString> metroBeatUnit2;
    int64_t metroDots2 = 0;
    bool inSoundSwing = false;
    bool swingStraight = false;
    QList<TempoRec> tempoRecs;
    QHash<int64_t, QList<int64_t>> tempoMarkTicks;
    std::optional<int64_t> dsWordsTick;
    std::optional<int64_t> dsWordsPart;
    std::optional<QString> dsWordsText;
    std::optional<int64_t> toCodaWordsTick;
    std::optional<int64_t> toCodaWordsPart;
    std::optional<QString> toCodaWordsText;

    // Notices.
    QList<NoticeRec> noticeRecs;

    // --- Operations over the state ---
    int64_t ppq() const { return result.ppq; }
    // The song tick of a div position in the current segment.
    int64_t tickForDiv(int64_t position) const;
    // A file's number text in divs (times unitScale), or nothing.
    std::optional<int64_t> divisionValue(const QString &text) const;
    bool durationFits(int64_t length) const;
    int64_t backupFloor() const;
    QString measureLabel() const;
    void ensurePart();
    PartBuffer &currentPart() { return parts[pi]; }
    // Stores a fatal error unless one is stored already.
    void failOnce(MusicXMLError error);
    void resetCurrentNote();
    void resetForPart();
};

// A decimal number as the importer's handlers read it: optional sign, digits
// with an optional point, optional exponent; nothing for anything else.
std::optional<double> decimalNumber(const QString &text);
// A whole decimal integer with an optional sign and nothing else.
std::optional<int64_t> integerValue(const QString &text);
int64_t midiPitch(const QString &step, int64_t octave, int64_t alter);
std::optional<double> beatUnitQuarters(const QString &typeName);
QString pitchLabel(int64_t pitch);
// Half away from zero, saturating, 0 for a value that is not finite.
int64_t roundedToInt64(double value);

} // namespace orvel
