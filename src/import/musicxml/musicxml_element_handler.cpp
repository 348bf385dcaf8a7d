#include "import/musicxml/musicxml_element_handler.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/grace_notes.h"
#include "import/musicxml/musicxml_directions.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/note_finisher.h"
#include "import/musicxml/time_signature_reader.h"
#include "model/ticks.h"

#include <QSet>
#include <cmath>

namespace orvel {

namespace {

int64_t clampedDiv(int64_t value)
{
    return std::clamp(value, MusicXMLParserState::kDivFloor, MusicXMLParserState::kDivCeiling);
}

const QSet<QString> &ornamentNames()
{
    static const QSet<QString> names = {"trill-mark",
                                        "turn",
                                        "delayed-turn",
                                        "inverted-turn",
                                        "delayed-inverted-turn",
                                        "vertical-turn",
                                        "inverted-vertical-turn",
                                        "shake",
                                        "mordent",
                                        "inverted-mordent",
                                        "schleife",
                                        "haydn",
                                        "other-ornament"};
    return names;
}

} // namespace

bool MusicXMLElementHandler::startElement(const QString &name, const Attributes &attributes)
{
    MusicXMLParserState &s = m_state;
    s.elementStack.append(name);
    s.currentText.clear();
    const QString parent =
        s.elementStack.size() >= 2 ? s.elementStack[s.elementStack.size() - 2] : QString();
    if (name == u"score-part") {
        const auto id = attributes.constFind(QStringLiteral("id"));
        s.scorePartID = id == attributes.constEnd() ? std::nullopt : std::optional<QString>(*id);
    } else if (name == u"part") {
        startPart(attributes);
    } else if (name == u"measure") {
        if (parent == u"part")
            startMeasure(attributes);
    } else if (name == u"backup") {
        s.inBackup = true;
        s.pendingDuration = 0;
    } else if (name == u"forward") {
        s.inForward = true;
        s.pendingDuration = 0;
    } else if (name == u"time") {
        if (parent == u"attributes") {
            s.inTime = true;
            s.timeGroups.clear();
            s.timeBeatsPending.reset();
        }
    } else if (name == u"transpose") {
        s.transposeChromaticAcc = 0;
        s.transposeOctaveAcc = 0;
    } else if (name == u"note") {
        s.inNote = true;
        s.resetCurrentNote();
    } else if (name == u"tie" || name == u"tied") {
        const QString type = attributes.value(QStringLiteral("type"));
        const bool continues = name == u"tied" && type == u"continue";
        s.isTieStart = s.isTieStart || type == u"start" || continues;
        s.isTieStop = s.isTieStop || type == u"stop" || continues;
    } else if (s.inNote) {
        startNoteChild(name, attributes, parent);
    }
    MusicXMLDirections::elementStarted(s, name, attributes);
    return true;
}

bool MusicXMLElementHandler::characters(const QString &text)
{
    m_state.currentText += text;
    return true;
}

void MusicXMLElementHandler::fatalError(qint64 line)
{
    m_state.failOnce(MusicXMLError::brokenXML(line));
}

void MusicXMLElementHandler::startPart(const Attributes &attributes)
{
    MusicXMLParserState &s = m_state;
    s.partOrdinal += 1;
    const QString id = attributes.value(QStringLiteral("id"),
                                        QStringLiteral("P") + QString::number(s.parts.size() + 1));
    const auto found = s.partIndexByID.constFind(id);
    if (found != s.partIndexByID.constEnd()) {
        s.pi = *found;
    } else {
        s.pi = s.parts.size();
        s.partIndexByID.insert(id, s.pi);
        PartBuffer buffer;
        buffer.id = id;
        s.parts.append(buffer);
    }
    s.resetForPart();
}

void MusicXMLElementHandler::startMeasure(const Attributes &attributes)
{
    MusicXMLParserState &s = m_state;
    s.measureActive = true;
    const std::optional<int64_t> pass = integerValue(attributes.value(s.passAttribute));
    s.currentPass = pass ? std::max<int64_t>(*pass, 1) : 1;
    s.measureImplicit = attributes.value(QStringLiteral("implicit")) == u"yes";
    s.measureStartTick = s.tickForDiv(s.posDiv);
    s.measureMaxPosDiv = s.posDiv;
    const auto orig = attributes.constFind(s.origAttribute);
    s.measureNumberText =
        orig != attributes.constEnd() ? *orig : attributes.value(QStringLiteral("number"));
}

void MusicXMLElementHandler::endMeasure()
{
    MusicXMLParserState &s = m_state;
    s.measureActive = false;
    s.posDiv = std::max(s.posDiv, s.measureMaxPosDiv);
    s.ensurePart();
    GraceNotes::flushPending(s);
    PartBuffer &part = s.currentPart();

    const int64_t numeratorTicks = std::min(saturatingMul(s.ppq(), s.partTSNumerator), tickCeiling);
    const int64_t nominal =
        std::max<int64_t>(1, numeratorTicks * 4 / std::max<int64_t>(s.partTSDenominator, 1));
    if (s.tickForDiv(s.posDiv) == s.measureStartTick && !s.measureImplicit) {
        // A measure with nothing in it still takes its bar.
        const auto base = checkedAdd(s.measureStartTick, nominal);
        s.segBaseTick = base ? *base : tickCeiling;
        s.posDiv = s.chordStartPosDiv = s.measureMaxPosDiv = 0;
    }
    const int64_t endTick = s.tickForDiv(s.posDiv);
    const int64_t len = endTick - s.measureStartTick;
    if (part.measureCount == 0 && s.measureImplicit && len > 0 && len < nominal) {
        part.pickupShift = nominal - len;
    } else if (len != nominal) {
        // Off the bar grid counted from the last signature change?
        const int64_t shift = part.pickupShift;
        const int64_t e = endTick >= 1 ? saturatingAdd(endTick, shift) : 0;
        const int64_t a = s.partTSAnchor >= 1 ? saturatingAdd(s.partTSAnchor, shift) : 0;
        if (e < a || saturatingSub(e, a) % nominal != 0) {
            const QString number = s.measureNumberText.isEmpty()
                                       ? QString::number(part.measureCount + 1)
                                       : s.measureNumberText;
            s.irregularMeasures.append(IrregularMeasure{s.pi, part.measureCount, s.measureStartTick,
                                                        len, nominal, number});
        }
    }
    part.measureCount += 1;
}

void MusicXMLElementHandler::startNoteChild(const QString &name, const Attributes &attributes,
                                            const QString &parent)
{
    MusicXMLParserState &s = m_state;
    const QString type = attributes.value(QStringLiteral("type"));
    if (name == u"rest") {
        s.isRest = true;
    } else if (name == u"chord") {
        s.isChord = true;
    } else if (name == u"unpitched") {
        s.isUnpitched = true;
    } else if (name == u"cue") {
        s.isCue = s.isCue || parent == u"note";
    } else if (name == u"grace") {
        s.isGrace = true;
        s.graceSlash = attributes.value(QStringLiteral("slash")) == u"yes";
        auto number = [&](const char *key) -> std::optional<double> {
            const auto found = attributes.constFind(QString::fromLatin1(key));
            return found == attributes.constEnd() ? std::nullopt : decimalNumber(*found);
        };
        s.graceStealPrev = number("steal-time-previous");
        s.graceStealFollow = number("steal-time-following");
        s.graceMakeTime = number("make-time");
    } else if (name == u"slur") {
        s.noteSlurStart = s.noteSlurStart || type == u"start";
        s.noteSlurStop = s.noteSlurStop || type == u"stop";
    } else if (name == u"fermata" && parent == u"notations") {
        s.noteFermata = true;
    } else if ((name == u"breath-mark" || name == u"caesura") && parent == u"articulations") {
        (name == u"caesura" ? s.noteCaesura : s.noteBreathMark) = true;
    } else if ((name == u"scoop" || name == u"plop" || name == u"doit" || name == u"falloff") &&
               parent == u"articulations") {
        s.noteGlides.append(name);
    } else if ((name == u"glissando" || name == u"slide") && parent == u"notations" &&
               type != u"stop") {
        s.noteGlides.append(name);
    } else if (parent == u"ornaments" &&
               (ornamentNames().contains(name) || (name == u"tremolo" && type != u"stop"))) {
        s.noteOrnaments.append(name);
    } else if (name == u"play") {
        s.inPlay = true;
    } else if (name == u"lyric") {
        LyricLine line;
        line.key = attributes.value(QStringLiteral("number"), QStringLiteral("1"));
        s.currentLyric = line;
    } else if (parent == u"lyric" && s.currentLyric) {
        if (name == u"extend")
            s.currentLyric->extend =
                attributes.value(QStringLiteral("type"), QStringLiteral("start"));
        else if (name == u"humming" || name == u"laughing")
            s.currentLyric->special = name;
    }
}

bool MusicXMLElementHandler::endElement(const QString &name)
{
    MusicXMLParserState &s = m_state;
    const QString text = s.currentText.trimmed();
    if (!s.elementStack.isEmpty())
        s.elementStack.removeLast();
    const QString parent = s.elementStack.isEmpty() ? QString() : s.elementStack.last();
    bool goOn = true;

    if (name == u"part-name") {
        if (parent == u"score-part" && s.scorePartID)
            s.partNameByID.insert(*s.scorePartID, text);
    } else if (name == u"score-part") {
        s.scorePartID.reset();
    } else if (name == u"work-title") {
        if (!text.isEmpty())
            s.result.title = text;
    } else if (name == u"movement-title") {
        if (!text.isEmpty() && s.result.title == u"Untitled")
            s.result.title = text;
    } else if (name == u"part") {
        GraceNotes::flushPending(s);
    } else if (name == u"measure") {
        if (s.measureActive)
            endMeasure();
    } else if (name == u"backup") {
        s.inBackup = false;
        s.posDiv =
            std::max(clampedDiv(saturatingSub(s.posDiv, s.pendingDuration)), s.backupFloor());
    } else if (name == u"forward") {
        s.inForward = false;
        s.posDiv = clampedDiv(saturatingAdd(s.posDiv, s.pendingDuration));
        s.measureMaxPosDiv = std::max(s.measureMaxPosDiv, s.posDiv);
    } else if (name == u"divisions") {
        goOn = endDivisions(text);
    } else if (name == u"duration") {
        goOn = endDuration(text);
    } else if (name == u"note") {
        goOn = endNote();
    } else {
        endAttributeChild(name, text, parent);
        endNoteChild(name, text, parent);
    }
    MusicXMLDirections::elementEnded(s, name, text);
    s.currentText.clear();
    return goOn && !s.parseError;
}

bool MusicXMLElementHandler::endDivisions(const QString &text)
{
    MusicXMLParserState &s = m_state;
    if (text.isEmpty())
        return true;
    const std::optional<int64_t> d = s.divisionValue(text);
    if (!d || *d < 1) {
        s.parseError = MusicXMLError::valueError(MusicXMLError::Kind::DivisionsUnreadable, text,
                                                 s.measureLabel());
        return false;
    }
    if (*d != s.divisions) {
        // The position reached becomes the start of a new segment, so every
        // earlier tick stays where the old divisions put it.
        s.segBaseTick = s.tickForDiv(s.posDiv);
        s.posDiv = s.chordStartPosDiv = s.measureMaxPosDiv = 0;
        s.divisions = *d;
    }
    return true;
}

bool MusicXMLElementHandler::endDuration(const QString &text)
{
    MusicXMLParserState &s = m_state;
    int64_t d = 0;
    if (!text.isEmpty()) {
        const std::optional<int64_t> value = s.divisionValue(text);
        std::optional<MusicXMLError::Kind> failure;
        if (!value)
            failure = decimalNumber(text) ? MusicXMLError::Kind::DurationOutOfRange
                                          : MusicXMLError::Kind::DurationUnreadable;
        else if (*value < 0 || !s.durationFits(*value))
            failure = MusicXMLError::Kind::DurationOutOfRange;
        if (failure) {
            s.parseError = MusicXMLError::valueError(*failure, text, s.measureLabel());
            return false;
        }
        d = *value;
    }
    (s.inNote ? s.noteDuration : s.pendingDuration) = d;
    return true;
}

void MusicXMLElementHandler::endAttributeChild(const QString &name, const QString &text,
                                               const QString &parent)
{
    MusicXMLParserState &s = m_state;
    if (name == u"beats" && s.inTime && parent == u"time") {
        s.timeBeatsPending = text;
    } else if (name == u"beat-type" && s.inTime && parent == u"time" && s.timeBeatsPending) {
        s.timeGroups.append({*s.timeBeatsPending, text});
        s.timeBeatsPending.reset();
    } else if (name == u"time" && s.inTime) {
        s.inTime = false;
        TimeSignatureReader::finish(s);
    } else if (name == u"fifths") {
        // The song keeps one key: the first the score states.
        if (const auto fifths = integerValue(text); fifths && s.result.keySignatures.isEmpty())
            s.result.keySignatures.append(KeySignatureEvent{s.tickForDiv(s.posDiv), *fifths});
    } else if (name == u"chromatic" && parent == u"transpose") {
        const std::optional<double> value = decimalNumber(text);
        if (value && std::isfinite(*value))
            s.transposeChromaticAcc = std::clamp<int64_t>(roundedToInt64(*value), -48, 48);
    } else if (name == u"octave-change" && parent == u"transpose") {
        if (const auto value = integerValue(text))
            s.transposeOctaveAcc = std::clamp<int64_t>(*value, -4, 4);
    } else if (name == u"transpose") {
        s.transposeSemitones =
            std::clamp<int64_t>(12 * s.transposeOctaveAcc + s.transposeChromaticAcc, -48, 48);
    }
}

void MusicXMLElementHandler::endNoteChild(const QString &name, const QString &text,
                                          const QString &parent)
{
    MusicXMLParserState &s = m_state;
    if (name == u"step") {
        s.pitchStep = text.toUpper();
        static const QSet<QString> steps = {"C", "D", "E", "F", "G", "A", "B"};
        if (!steps.contains(s.pitchStep))
            s.pitchUnreadable =
                QStringLiteral("step=") + (text.isEmpty() ? QStringLiteral("?") : text);
    } else if (name == u"octave") {
        std::optional<int64_t> octave = integerValue(text);
        if (!octave) {
            const std::optional<double> d = decimalNumber(text);
            if (d && std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e6)
                octave = static_cast<int64_t>(*d);
        }
        if (octave) {
            s.pitchOctave = *octave;
        } else {
            s.pitchOctave = 4;
            s.pitchUnreadable = QStringLiteral("octave=") + text;
        }
    } else if (name == u"alter") {
        std::optional<double> a = decimalNumber(text);
        if (a && !std::isfinite(*a)) {
            s.pitchAlter = 0;
            return;
        }
        if (!a) {
            a = 0.0;
            if (!text.isEmpty() && !s.pitchUnreadable)
                s.pitchUnreadable = QStringLiteral("alter=") + text;
        }
        if (std::fabs(*a - std::round(*a)) > 0.01) {
            s.noteMicroAlter = *a;
            s.pitchAlter = std::clamp<int64_t>(saturatingDoubleToInt64(*a), -12, 12);
        } else {
            s.pitchAlter = std::clamp<int64_t>(roundedToInt64(*a), -12, 12);
        }
    } else if (name == u"display-step" && parent == u"unpitched") {
        s.pitchStep = text.toUpper();
    } else if (name == u"display-octave" && parent == u"unpitched") {
        s.pitchOctave = integerValue(text).value_or(4);
    } else if (name == u"play") {
        s.inPlay = false;
    } else if (name == u"lyric") {
        if (s.currentLyric) {
            s.noteLyrics.append(*s.currentLyric);
            s.currentLyric.reset();
        }
    } else if (!s.inNote) {
        return;
    } else if (name == u"ipa" && s.inPlay && !text.isEmpty()) {
        s.noteIPA = text;
    } else if (name == u"notehead") {
        s.noteHeadName = text;
    } else if (name == u"type") {
        s.noteTypeName = text;
    } else if (name == u"voice") {
        if (const auto voice = integerValue(text))
            s.noteVoice = *voice;
    } else if (name == u"staff" && parent == u"note") {
        if (const auto staff = integerValue(text); staff && *staff >= 1)
            s.noteStaff = *staff;
    } else if (name == u"text" && parent == u"lyric" && s.currentLyric && !text.isEmpty()) {
        s.currentLyric->texts.append(text);
    }
}

bool MusicXMLElementHandler::endNote()
{
    MusicXMLParserState &s = m_state;
    if (!s.inNote)
        return true;
    s.inNote = false;
    NoteFinisher::finishNote(s);
    if (s.soundingNoteCount > MusicXMLParserState::kNoteLimit && !s.parseError) {
        s.parseError = MusicXMLError::plain(MusicXMLError::Kind::TooManyNotes);
        return false;
    }
    return true;
}

} // namespace orvel
