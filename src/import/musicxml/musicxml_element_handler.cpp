/*
 * Follows the score's elements as they open and close and turns them into the shared
 * MusicXMLParserState. An element's start pushes it on the stack and sets flags or clears
 * collectors, character runs are gathered as its text, and its end reads that text, stores the
 * value or moves the position. A note's parts are collected in the state between its start and end
 * and then handed to NoteFinisher. Positions count in divisions from the start of a segment
 * (segBaseTick), and a new segment begins when the divisions change or an empty measure is filled.
 * Every start and end is also passed to MusicXMLDirections, after the work done here. An error is
 * left in parseError, and endElement then returns false.
 */
#include "import/musicxml/musicxml_element_handler.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/grace_notes.h"
#include "import/musicxml/musicxml_directions.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/note_finisher.h"
#include "import/musicxml/time_signature_reader.h"
#include "import/musicxml/xml_bytes.h"
#include "model/ticks.h"

#include <array>
#include <cmath>

namespace orvel {

namespace {

// Keeps a position inside the range the parser state allows, after sums that may have saturated.
int64_t clampedDiv(int64_t value)
{
    return std::clamp(value, MusicXMLParserState::kDivFloor, MusicXMLParserState::kDivCeiling);
}

// Tremolo is not listed because startNoteChild must also look at its type before taking it.
bool isOrnament(MusicXMLElement element)
{
    using E = MusicXMLElement;
    switch (element) {
    case E::TrillMark:
    case E::Turn:
    case E::DelayedTurn:
    case E::InvertedTurn:
    case E::DelayedInvertedTurn:
    case E::VerticalTurn:
    case E::InvertedVerticalTurn:
    case E::Shake:
    case E::Mordent:
    case E::InvertedMordent:
    case E::Schleife:
    case E::Haydn:
    case E::OtherOrnament:
        return true;
    default:
        return false;
    }
}

// The elements whose text a handler reads; the others' text is never made.
constexpr std::array<bool, static_cast<int>(MusicXMLElement::Count_)> textReadingElements()
{
    using E = MusicXMLElement;
    // An element not listed reaches its end handlers, MusicXMLDirections included, with an empty
    // text. Whoever starts reading the text of another element must add it here.
    std::array<bool, static_cast<int>(E::Count_)> reads{};
    for (const E e : {E::PartName, E::WorkTitle, E::MovementTitle, E::Divisions, E::Duration,
                      E::Beats, E::BeatType, E::Fifths, E::Chromatic, E::OctaveChange, E::Step,
                      E::Octave, E::Alter, E::DisplayStep, E::DisplayOctave, E::Ipa, E::Notehead,
                      E::Type, E::Voice, E::Staff, E::Text, E::Words, E::BeatUnit, E::PerMinute,
                      E::Offset})
        reads[static_cast<int>(e)] = true;
    return reads;
}
constexpr auto kReadsText = textReadingElements();

// The white space QString::trimmed() removes, as far as ASCII goes.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool MusicXMLElementHandler::startElement(const ScoreTag &tag)
{
    MusicXMLParserState &s = m_state;
    const E element = tag.element();
    s.elementStack.append(element);
    // Text that stood before a child element is dropped here, so a parent's text is only what
    // follows its last child.
    clearText();
    // The element itself is already on the stack, so its parent is the second from the top.
    const E parent = s.elementStack.size() >= 2 ? s.elementStack[s.elementStack.size() - 2] : E::Other;
    switch (element) {
    case E::ScorePart:
        // Remembered until the score-part ends, so that the part-name inside it can be filed under
        // this id.
        s.scorePartID = tag.attribute(QLatin1StringView("id"));
        break;
    case E::Part:
        startPart(tag);
        break;
    case E::Measure:
        if (parent == E::Part)
            startMeasure(tag);
        break;
    case E::Backup:
        s.inBackup = true;
        // A backup or forward without a duration must not reuse the one read before it.
        s.pendingDuration = 0;
        break;
    case E::Forward:
        s.inForward = true;
        s.pendingDuration = 0;
        break;
    case E::Time:
        // Only a time inside attributes opens a signature; endAttributeChild ignores beats and
        // beat-type unless inTime is set.
        if (parent == E::Attributes) {
            s.inTime = true;
            s.timeGroups.clear();
            s.timeBeatsPending.reset();
        }
        break;
    case E::Transpose:
        // Both parts start from zero, so a transpose that leaves out its octave-change or
        // chromatic counts that part as 0.
        s.transposeChromaticAcc = 0;
        s.transposeOctaveAcc = 0;
        break;
    case E::Note:
        s.inNote = true;
        s.resetCurrentNote();
        break;
    case E::Tie:
    case E::Tied: {
        const QLatin1StringView type("type");
        // A tied of type "continue" both ends the tie from before and starts the next one. The
        // flags are only ever raised here, because one note may carry a stop and a start as
        // separate elements.
        const bool continues = element == E::Tied && tag.attributeIs(type, QLatin1StringView("continue"));
        s.isTieStart = s.isTieStart || continues || tag.attributeIs(type, QLatin1StringView("start"));
        s.isTieStop = s.isTieStop || continues || tag.attributeIs(type, QLatin1StringView("stop"));
        break;
    }
    default:
        if (s.inNote)
            startNoteChild(tag, parent);
        break;
    }
    // Comes last so that the element stack and the flags already include this element.
    MusicXMLDirections::elementStarted(s, tag);
    return true;
}

bool MusicXMLElementHandler::characters(QByteArrayView utf8, bool hasReferences, bool lasting)
{
    // Most elements hold one run of text without references: it is read
    // where it stands, and only joined runs are copied.
    if (lasting && !hasReferences && !m_joinedInUse && m_run.isNull()) {
        // A null m_run means that no run has come yet, so an empty run is stored as an empty view
        // that is not null.
        m_run = utf8.isNull() ? QByteArrayView("", 0) : utf8;
        return true;
    }
    // The first run that cannot stand alone moves the earlier one into the buffer, keeping their
    // order: "Alle" held as a view and then "gro" give "Allegro". Runs that are not lasting also
    // go this way, since a view of them could outlive their bytes.
    if (!m_joinedInUse) {
        m_joined.resize(0);
        m_joined.append(m_run);
        m_run = {};
        m_joinedInUse = true;
    }
    if (hasReferences)
        XmlBytes::appendResolved(utf8, false, m_joined);
    else
        m_joined.append(utf8);
    return true;
}

void MusicXMLElementHandler::clearText()
{
    // The joined bytes stay in the buffer but no longer count; characters() empties it before the
    // next use.
    m_run = {};
    m_joinedInUse = false;
}

// Trims the bytes first, then converts them into m_text, which is reused for every element. The
// reference is good only until the next call, so handlers copy what they keep.
const QString &MusicXMLElementHandler::elementText()
{
    QByteArrayView text = m_joinedInUse ? QByteArrayView(m_joined) : m_run;
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isAsciiSpace(text[from]))
        ++from;
    while (to > from && isAsciiSpace(text[to - 1]))
        --to;
    text = text.sliced(from, to - from);
    if (text.isEmpty()) {
        if (!m_text.isEmpty())
            m_text = QString();
        return m_text;
    }
    // A handler that kept the last text shares its characters with m_text. Letting go of them here
    // avoids copying characters that would be thrown away at once.
    if (!m_text.isDetached())
        m_text = QString();
    m_text.resize(0);
    // Bytes of 0x80 and above are negative as signed char, so this holds only for pure ASCII,
    // which needs no UTF-8 decoding.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<signed char>(c) >= 0; });
    if (ascii) {
        m_text.append(QLatin1StringView(text.data(), text.size()));
        return m_text;
    }
    // The conversion drops a leading byte-order mark, so a text of nothing
    // else comes out empty. White space beyond ASCII (an ideographic space,
    // say) is trimmed too.
    m_text = QString::fromUtf8(text);
    if (!m_text.isEmpty() && (m_text.front().isSpace() || m_text.back().isSpace()))
        m_text = std::move(m_text).trimmed();
    return m_text;
}

void MusicXMLElementHandler::fatalError(qint64 line)
{
    m_state.failOnce(MusicXMLError::brokenXML(line));
}

// Chooses the buffer that the following notes go into. A part without an id is named by its place,
// "P3" when two parts exist already, and an id seen before leads back to its old buffer instead of
// opening a second one.
void MusicXMLElementHandler::startPart(const ScoreTag &tag)
{
    MusicXMLParserState &s = m_state;
    s.partOrdinal += 1;
    const QString id = tag.attribute(QLatin1StringView("id"))
                           .value_or(QStringLiteral("P") + QString::number(s.parts.size() + 1));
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
    // Must follow the choice of s.pi, so that the reset happens with the new part as the current
    // one.
    s.resetForPart();
}

void MusicXMLElementHandler::startMeasure(const ScoreTag &tag)
{
    MusicXMLParserState &s = m_state;
    s.measureActive = true;
    s.currentPass = tag.measurePass();
    s.measureImplicit = tag.attributeIs(QLatin1StringView("implicit"), QLatin1StringView("yes"));
    s.measureStartTick = s.tickForDiv(s.posDiv);
    // A backup moves posDiv back within the measure, so the furthest point reached is tracked
    // apart from it.
    s.measureMaxPosDiv = s.posDiv;
    s.measureNumberText = tag.measureNumber();
}

// Settles where the measure ends, fills it if it is empty, and compares its length with the
// signature's. A short implicit first measure sets the pickup shift; other deviations are recorded
// only if they end off the bar grid.
void MusicXMLElementHandler::endMeasure()
{
    MusicXMLParserState &s = m_state;
    s.measureActive = false;
    // The last voice may stop short of the others. With the position at 4 and the maximum at 8,
    // the next measure starts from 8.
    s.posDiv = std::max(s.posDiv, s.measureMaxPosDiv);
    s.ensurePart();
    GraceNotes::flushPending(s);
    PartBuffer &part = s.currentPart();

    // The length the signature asks for. With 480 ticks to the quarter, 6/8 gives 480 * 6 * 4 / 8
    // = 1440. The lower bounds of 1 keep the division here and the modulo below from dividing by
    // zero.
    const int64_t numeratorTicks = std::min(saturatingMul(s.ppq(), s.partTSNumerator), tickCeiling);
    const int64_t nominal =
        std::max<int64_t>(1, numeratorTicks * 4 / std::max<int64_t>(s.partTSDenominator, 1));
    if (s.tickForDiv(s.posDiv) == s.measureStartTick && !s.measureImplicit) {
        // A measure with nothing in it still takes its bar.
        const auto base = checkedAdd(s.measureStartTick, nominal);
        // Opens a new segment one bar later, or at tickCeiling if the sum overflows. The positions
        // must go to zero with it because they count from the segment's start.
        s.segBaseTick = base ? *base : tickCeiling;
        s.posDiv = s.chordStartPosDiv = s.measureMaxPosDiv = 0;
    }
    const int64_t endTick = s.tickForDiv(s.posDiv);
    const int64_t len = endTick - s.measureStartTick;
    if (part.measureCount == 0 && s.measureImplicit && len > 0 && len < nominal) {
        // In 4/4 at 480 ticks to the quarter, a pickup of one quarter gives 1920 - 480 = 1440, the
        // part of the bar that is missing in front.
        part.pickupShift = nominal - len;
    } else if (len != nominal) {
        // Off the bar grid counted from the last signature change?
        const int64_t shift = part.pickupShift;
        // The shift puts ticks after a pickup back on the bar grid, while tick 0 stays 0.
        // Following the pickup of 480 above, a half bar ending at 1440 gives 2880, which is off
        // the grid of 1920 and is recorded; its second half ends at 2400, gives 3840 and passes.
        const int64_t e = endTick >= 1 ? saturatingAdd(endTick, shift) : 0;
        const int64_t a = s.partTSAnchor >= 1 ? saturatingAdd(s.partTSAnchor, shift) : 0;
        if (e < a || saturatingSub(e, a) % nominal != 0) {
            // Without a number in the score, the measure is named by its count within the part,
            // from 1.
            const QString number = s.measureNumberText.isEmpty()
                                       ? QString::number(part.measureCount + 1)
                                       : s.measureNumberText;
            s.irregularMeasures.append(IrregularMeasure{s.pi, part.measureCount, s.measureStartTick,
                                                        len, nominal, number});
        }
    }
    part.measureCount += 1;
}

// Marks the current note from the start tags inside it; values held as text wait for endNoteChild.
// The parent is checked where a name counts only in one place, such as a fermata directly under
// notations.
void MusicXMLElementHandler::startNoteChild(const ScoreTag &tag, E parent)
{
    MusicXMLParserState &s = m_state;
    const E element = tag.element();
    auto typeIs = [&](const char *value) {
        return tag.attributeIs(QLatin1StringView("type"), QLatin1StringView(value));
    };
    switch (element) {
    case E::Rest:
        s.isRest = true;
        return;
    case E::Chord:
        s.isChord = true;
        return;
    case E::Unpitched:
        s.isUnpitched = true;
        return;
    case E::Cue:
        // Only a cue directly under the note makes it a cue note.
        s.isCue = s.isCue || parent == E::Note;
        return;
    case E::Grace: {
        s.isGrace = true;
        s.graceSlash = tag.attributeIs(QLatin1StringView("slash"), QLatin1StringView("yes"));
        // A missing or unreadable attribute gives nothing rather than 0, so it stays distinct from
        // a stated zero.
        auto number = [&](const char *key) -> std::optional<double> {
            const std::optional<QString> found = tag.attribute(QLatin1StringView(key));
            return found ? decimalNumber(*found) : std::nullopt;
        };
        s.graceStealPrev = number("steal-time-previous");
        s.graceStealFollow = number("steal-time-following");
        s.graceMakeTime = number("make-time");
        return;
    }
    case E::Slur:
        // One note may end a slur and begin another, so both flags can be set by separate
        // elements.
        s.noteSlurStart = s.noteSlurStart || typeIs("start");
        s.noteSlurStop = s.noteSlurStop || typeIs("stop");
        return;
    case E::Play:
        s.inPlay = true;
        return;
    case E::Lyric: {
        // The line is held in currentLyric while its children add to it, and joins the note's
        // lyrics when the lyric element ends. Without a number it belongs to line "1".
        LyricLine line;
        line.key = tag.attribute(QLatin1StringView("number"), QStringLiteral("1"));
        s.currentLyric = line;
        return;
    }
    default:
        break;
    }
    if (element == E::Fermata && parent == E::Notations) {
        s.noteFermata = true;
    } else if ((element == E::BreathMark || element == E::Caesura) && parent == E::Articulations) {
        (element == E::Caesura ? s.noteCaesura : s.noteBreathMark) = true;
    } else if ((element == E::Scoop || element == E::Plop || element == E::Doit ||
                element == E::Falloff) &&
               parent == E::Articulations) {
        s.noteGlides.append(musicXMLElementName(element));
    } else if ((element == E::Glissando || element == E::Slide) && parent == E::Notations &&
               !typeIs("stop")) {
        // Only the note where the line begins gets the glide; its "stop" on the later note is
        // passed over. A missing type counts as a beginning.
        s.noteGlides.append(musicXMLElementName(element));
    } else if (parent == E::Ornaments &&
               (isOrnament(element) || (element == E::Tremolo && !typeIs("stop")))) {
        // A tremolo is left out only at its "stop", so one spread over two notes is named once.
        s.noteOrnaments.append(musicXMLElementName(element));
    } else if (parent == E::Lyric && s.currentLyric) {
        // An extend without a type is taken as "start", so a set extend always means that the tag
        // was there.
        if (element == E::Extend)
            s.currentLyric->extend =
                tag.attribute(QLatin1StringView("type"), QStringLiteral("start"));
        else if (element == E::Humming || element == E::Laughing)
            s.currentLyric->special = musicXMLElementName(element);
    }
}

// Makes the text, takes the element off the stack so that its parent is on top, and sends both to
// the handler. The result is false once parseError is set, also when MusicXMLDirections or a
// helper set it.
bool MusicXMLElementHandler::endElement(E element)
{
    MusicXMLParserState &s = m_state;
    static const QString none;
    // Converted only for the elements marked in kReadsText. It refers to m_text, so no handler may
    // call elementText() again while using it.
    const QString &text = kReadsText[static_cast<int>(element)] ? elementText() : none;
    if (!s.elementStack.isEmpty())
        s.elementStack.removeLast();
    const E parent = s.elementStack.isEmpty() ? E::Other : s.elementStack.last();
    bool goOn = true;

    switch (element) {
    case E::PartName:
        // The name needs the id of the score-part around it; without one it is dropped.
        if (parent == E::ScorePart && s.scorePartID)
            s.partNameByID.insert(*s.scorePartID, text);
        break;
    case E::ScorePart:
        s.scorePartID.reset();
        break;
    case E::WorkTitle:
        // The work title replaces whatever is there, and the movement title below steps in only
        // while the title is still "Untitled". The work title thus wins in either order.
        if (!text.isEmpty())
            s.result.title = text;
        break;
    case E::MovementTitle:
        if (!text.isEmpty() && s.result.title == u"Untitled")
            s.result.title = text;
        break;
    case E::Part:
        GraceNotes::flushPending(s);
        break;
    case E::Measure:
        if (s.measureActive)
            endMeasure();
        break;
    case E::Backup:
        s.inBackup = false;
        // A backup of 6 from position 8 leads to 2, but never below backupFloor(), however long
        // its duration. The measure's maximum is left alone, as going back does not shorten it.
        s.posDiv =
            std::max(clampedDiv(saturatingSub(s.posDiv, s.pendingDuration)), s.backupFloor());
        break;
    case E::Forward:
        s.inForward = false;
        s.posDiv = clampedDiv(saturatingAdd(s.posDiv, s.pendingDuration));
        // A forward counts as filled time, so a measure that ends with one keeps its full length.
        s.measureMaxPosDiv = std::max(s.measureMaxPosDiv, s.posDiv);
        break;
    case E::Divisions:
        goOn = endDivisions(text);
        break;
    case E::Duration:
        goOn = endDuration(text);
        break;
    case E::Note:
        goOn = endNote();
        break;
    default:
        // The two handlers act on different elements, so at most one of the calls does anything.
        endAttributeChild(element, text, parent);
        endNoteChild(element, text, parent);
        break;
    }
    MusicXMLDirections::elementEnded(s, element, text);
    clearText();
    return goOn && !s.parseError;
}

// An empty text keeps the divisions in force, while an unreadable value or one below 1 ends the
// reading with an error.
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
        // These positions were counted in the old divisions and would mean other ticks in the new
        // ones, so they restart from the segment's new base.
        s.posDiv = s.chordStartPosDiv = s.measureMaxPosDiv = 0;
        s.divisions = *d;
    }
    return true;
}

// Reads a length in divisions. An empty text counts as 0; "abc" fails as unreadable, while "-4" is
// a number and fails as out of range.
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
        // Inside a note the value is the note's; otherwise it waits in pendingDuration for the end
        // of the backup or forward. One from elsewhere, such as figured bass, has no effect,
        // because both zero it at their start.
        d = *value;
    }
    (s.inNote ? s.noteDuration : s.pendingDuration) = d;
    return true;
}

void MusicXMLElementHandler::endAttributeChild(E element, const QString &text, E parent)
{
    MusicXMLParserState &s = m_state;
    if (element == E::Beats && s.inTime && parent == E::Time) {
        // Beats wait for the beat-type that completes them, so 3, 8, 2, 4 become the groups 3/8
        // and 2/4. Once a pair is stored the pending beats are cleared, and a beat-type without
        // beats of its own is ignored.
        s.timeBeatsPending = text;
    } else if (element == E::BeatType && s.inTime && parent == E::Time && s.timeBeatsPending) {
        s.timeGroups.append({*s.timeBeatsPending, text});
        s.timeBeatsPending.reset();
    } else if (element == E::Time && s.inTime) {
        s.inTime = false;
        TimeSignatureReader::finish(s);
    } else if (element == E::Fifths) {
        // The song keeps one key: the first the score states.
        if (const auto fifths = integerValue(text); fifths && s.result.keySignatures.isEmpty())
            s.result.keySignatures.append(KeySignatureEvent{s.tickForDiv(s.posDiv), *fifths});
    } else if (element == E::Chromatic && parent == E::Transpose) {
        const std::optional<double> value = decimalNumber(text);
        // Infinity and NaN are turned away before rounding, and the accumulator then stays at 0.
        if (value && std::isfinite(*value))
            s.transposeChromaticAcc = std::clamp<int64_t>(roundedToInt64(*value), -48, 48);
    } else if (element == E::OctaveChange && parent == E::Transpose) {
        if (const auto value = integerValue(text))
            s.transposeOctaveAcc = std::clamp<int64_t>(*value, -4, 4);
    } else if (element == E::Transpose) {
        // Worked out when the element closes, so the order of its children does not matter. An
        // octave of -1 and a chromatic of -2 give -14; 4 octaves and 10 give 58, held at 48.
        s.transposeSemitones =
            std::clamp<int64_t>(12 * s.transposeOctaveAcc + s.transposeChromaticAcc, -48, 48);
    }
}

// Stores the values that end inside a note. A bad pitch value does not stop the reading: a
// replacement is used where needed and pitchUnreadable keeps what the score said.
void MusicXMLElementHandler::endNoteChild(E element, const QString &text, E parent)
{
    MusicXMLParserState &s = m_state;
    if (element == E::Step) {
        s.pitchStep = text.toUpper();
        const bool known = s.pitchStep.size() == 1 && QStringView(u"CDEFGAB").contains(s.pitchStep[0]);
        if (!known)
            s.pitchUnreadable =
                QStringLiteral("step=") + (text.isEmpty() ? QStringLiteral("?") : text);
    } else if (element == E::Octave) {
        std::optional<int64_t> octave = integerValue(text);
        if (!octave) {
            const std::optional<double> d = decimalNumber(text);
            // Takes a whole number written as a decimal, "4.0" as 4, but not "4.5". The limit
            // keeps the cast within range.
            if (d && std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e6)
                octave = static_cast<int64_t>(*d);
        }
        if (octave) {
            s.pitchOctave = *octave;
        } else {
            // Octave 4 stands in, so the note still has a pitch to work with.
            s.pitchOctave = 4;
            s.pitchUnreadable = QStringLiteral("octave=") + text;
        }
    } else if (element == E::Alter) {
        std::optional<double> a = decimalNumber(text);
        if (a && !std::isfinite(*a)) {
            s.pitchAlter = 0;
            return;
        }
        if (!a) {
            a = 0.0;
            // An empty alter simply means 0, and an earlier complaint about the step or octave is
            // not overwritten.
            if (!text.isEmpty() && !s.pitchUnreadable)
                s.pitchUnreadable = QStringLiteral("alter=") + text;
        }
        // A value within 0.01 of a whole number counts as whole: 0.995 becomes 1. For others, such
        // as 0.5, noteMicroAlter keeps the exact amount beside the whole pitchAlter.
        if (std::fabs(*a - std::round(*a)) > 0.01) {
            s.noteMicroAlter = *a;
            s.pitchAlter = std::clamp<int64_t>(saturatingDoubleToInt64(*a), -12, 12);
        } else {
            s.pitchAlter = std::clamp<int64_t>(roundedToInt64(*a), -12, 12);
        }
    } else if (element == E::DisplayStep && parent == E::Unpitched) {
        s.pitchStep = text.toUpper();
    } else if (element == E::DisplayOctave && parent == E::Unpitched) {
        s.pitchOctave = integerValue(text).value_or(4);
    } else if (element == E::Play) {
        s.inPlay = false;
    } else if (element == E::Lyric) {
        if (s.currentLyric) {
            s.noteLyrics.append(*s.currentLyric);
            s.currentLyric.reset();
        }
    } else if (!s.inNote) {
        // Names such as voice and staff also occur outside notes, for instance in a direction, and
        // must not touch the note fields there.
        return;
    } else if (element == E::Ipa && s.inPlay && !text.isEmpty()) {
        s.noteIPA = text;
    } else if (element == E::Notehead) {
        s.noteHeadName = text;
    } else if (element == E::Type) {
        s.noteTypeName = text;
    } else if (element == E::Voice) {
        if (const auto voice = integerValue(text))
            s.noteVoice = *voice;
    } else if (element == E::Staff && parent == E::Note) {
        // Staves count from 1; a smaller or unreadable number leaves the note's staff as it was.
        if (const auto staff = integerValue(text); staff && *staff >= 1)
            s.noteStaff = *staff;
    } else if (element == E::Text && parent == E::Lyric && s.currentLyric && !text.isEmpty()) {
        // One lyric may hold several texts, as when two syllables share a note, so they are
        // gathered in order.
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
    // Checked after the note is finished, when it has been counted: exactly kNoteLimit sounding
    // notes pass and the next one fails. An error already set is kept, and endElement stops on it
    // anyway.
    if (s.soundingNoteCount > MusicXMLParserState::kNoteLimit && !s.parseError) {
        s.parseError = MusicXMLError::plain(MusicXMLError::Kind::TooManyNotes);
        return false;
    }
    return true;
}

} // namespace orvel
