/*
 * Replays a score's bytes as start, text and end calls on the handler. One token loop, read(),
 * drives it: run() starts it on the whole text, and where it meets a played-out part or the
 * measures of a timewise score it hands over to playPart() or playTimewise(), which open fresh
 * readers on byte ranges through playRange() and so re-enter the same loop. The outer reader then
 * jumps past the bytes already played. All levels share m_open, so starts and ends must stay
 * paired across them, and a false from the handler unwinds through them to run().
 */
#include "import/musicxml/score_walker.h"

#include "base/read_watch.h"
#include "import/musicxml/raw_score_tag.h"
#include "import/musicxml/score_survey.h"
#include "import/musicxml/xml_token_reader.h"

namespace orvel {

namespace {

using Reader = XmlTokenReader;

bool isSign(MusicXMLElement element)
{
    using E = MusicXMLElement;
    return element == E::Repeat || element == E::Segno || element == E::Coda || element == E::Ending;
}

} // namespace

ScoreWalker::ScoreWalker(QByteArrayView text, const ScoreLayout &layout,
                         ScoreEventHandler &handler)
    : m_text(text), m_layout(layout), m_handler(handler)
{
    m_open.reserve(32);
    if (!layout.timewise) {
        // Only parts with an order are entered, so playPart() can dereference the order without a
        // check. read() finds them by the byte at which their tag starts.
        for (qsizetype p = 0; p < layout.parts.size(); ++p) {
            if (layout.parts[p].order)
                m_playedOutParts.insert(layout.parts[p].tagStart, p);
        }
    }
}

bool ScoreWalker::run()
{
    Reader reader = Reader::document(m_text, Reader::Reading::Trusted);
    return read(reader, Mode::AsWritten);
}

bool ScoreWalker::start(MusicXMLElement element, QByteArrayView attributes, int64_t pass)
{
    m_open.push_back(element);
    return m_handler.startElement(RawScoreTag(element, attributes, pass));
}

bool ScoreWalker::end()
{
    // The element's name comes from the stack, not from a reader, because playMeasure() and
    // playPart() close elements whose end tags were never read as tokens. The stack must not be
    // empty here.
    const MusicXMLElement element = m_open.back();
    m_open.pop_back();
    return m_handler.endElement(element);
}

// Every token of the reader, an ignored element (and, played out, a
// self-closing sign) passed over whole.
bool ScoreWalker::read(Reader &reader, Mode mode)
{
    // Depth of the element being passed over, or -1 for none. If it stands at depth 4, the ends of
    // its children leave the depth at 4 or more and are swallowed; the end that brings it to 3
    // finishes the skip.
    int skippedDepth = -1;
    while (true) {
        switch (reader.next()) {
        case Reader::Token::End:
        case Reader::Token::Unsure: // read once already: cannot happen
            return true;
        case Reader::Token::StartTag: {
            if (skippedDepth >= 0)
                break;
            ReadWatch::checkpoint(reader.position(), m_text.size());
            const MusicXMLElement element =
                musicXMLElementOf(reader.name(), m_text.data() + m_text.size());
            // A sign that has content is not dropped in played-out mode and still reaches the
            // handler.
            if (ScoreSurvey::isIgnoredElement(element) ||
                (mode == Mode::PlayedOut && reader.isEmptyElement() && isSign(element))) {
                skippedDepth = reader.depth();
                break;
            }
            if (element == MusicXMLElement::Part && !m_playedOutParts.isEmpty()) {
                const auto part = m_playedOutParts.constFind(reader.tokenStart());
                if (part != m_playedOutParts.constEnd()) {
                    if (!playPart(m_layout.parts[*part]))
                        return false;
                    // playPart() has already sent the part's start and end. Without the jump its
                    // measures would be sent again as written, and its end tag would pop an
                    // element that belongs to the level above.
                    reader.skipElementsTo(m_layout.parts[*part].end);
                    break;
                }
            }
            if (m_layout.timewise && element == MusicXMLElement::Measure &&
                reader.tokenStart() == m_layout.measuresStart && !m_layout.parts.isEmpty()) {
                if (!playTimewise())
                    return false;
                reader.skipElementsTo(m_layout.measuresEnd);
                break;
            }
            if (!start(element, reader.attributes()))
                return false;
            break;
        }
        case Reader::Token::EndTag:
            if (skippedDepth >= 0) {
                if (reader.depth() == skippedDepth - 1)
                    skippedDepth = -1;
                break;
            }
            if (!end())
                return false;
            break;
        case Reader::Token::Text:
            // Within CDATA an ampersand is plain text by the rules of XML, so references are
            // reported for ordinary text alone.
            if (skippedDepth < 0 &&
                !m_handler.characters(reader.text(), reader.hasReferences() && !reader.isCData(),
                                      true))
                return false;
            break;
        }
    }
}

bool ScoreWalker::playRange(qsizetype from, qsizetype to, Mode mode)
{
    if (from >= to)
        return true;
    Reader reader = Reader::content(m_text, from, to, Reader::Reading::Trusted);
    return read(reader, mode);
}

bool ScoreWalker::playMeasure(const ScoreLayout::Body &body, int64_t pass, Mode mode)
{
    // The chain stops at the first false, so once the handler stops, the measure's end is not
    // sent. A body marked empty still gets its start and end.
    return start(MusicXMLElement::Measure, body.measureAttributes, pass) &&
           (body.empty || playRange(body.contentStart, body.contentEnd, mode)) && end();
}

// A partwise part played in another order: its text before the first
// measure, the measures as performed, its text after the last.
bool ScoreWalker::playPart(const ScoreLayout::Part &part)
{
    const ScoreLayout::Body &first = m_layout.bodies[part.bodies.first()];
    const ScoreLayout::Body &last = m_layout.bodies[part.bodies.last()];
    if (!start(MusicXMLElement::Part, part.attributes) ||
        !playRange(part.tagEnd, first.tagStart, Mode::AsWritten))
        return false;
    // The index counts within this part's own bodies, which in turn point into the layout's list.
    // An order of (0, 1), (1, 1), (0, 2) sends the first measure twice, the second time as pass 2.
    for (const auto &[index, pass] : *part.order) {
        if (!playMeasure(m_layout.bodies[part.bodies[index]], pass, Mode::PlayedOut))
            return false;
    }
    return playRange(last.end, part.contentEnd, Mode::AsWritten) && end();
}

// A timewise score, part by part in the order the parts first appear, each
// with its measures as performed.
bool ScoreWalker::playTimewise()
{
    for (const ScoreLayout::Part &part : m_layout.parts) {
        if (!start(MusicXMLElement::Part, part.attributes))
            return false;
        if (part.order) {
            for (const auto &[index, pass] : *part.order) {
                if (!playMeasure(m_layout.bodies[part.bodies[index]], pass, Mode::PlayedOut))
                    return false;
            }
        } else {
            // Without an order the bodies run as they stand, all as pass 1, and their self-closing
            // signs do reach the handler.
            for (const qsizetype b : part.bodies) {
                if (!playMeasure(m_layout.bodies[b], 1, Mode::AsWritten))
                    return false;
            }
        }
        if (!end())
            return false;
    }
    return true;
}

} // namespace orvel
