#pragma once

#include "import/musicxml/musicxml_error.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/score_layout.h"
#include "import/musicxml/unfold_stats.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// The song made from a MusicXML file, or why there is none.
struct MusicXMLImportResult {
    std::optional<MusicDocument> document;
    std::optional<MusicXMLError> error;

    bool ok() const { return document.has_value(); }
};

// Reads one MusicXML score (partwise or timewise, plain or compressed .mxl,
// UTF-8, UTF-16, Shift_JIS or EUC-JP) into a song. One parser serves one
// import: make it, call one parse function once, read the result.
class MusicXMLParser {
public:
    // The whole file read from disk; see parse().
    MusicXMLImportResult parseFile(const QString &path);

    // A file's bytes and its file name. Bytes that begin with the zip
    // signature are compressed MusicXML whatever the name; a ".mxl" name on
    // plain XML text reads as MusicXML.
    MusicXMLImportResult parse(const QByteArray &bytes, const QString &fileName);

    // The pipeline over MusicXML bytes; displayName becomes the title when
    // the score names none.
    MusicXMLImportResult parseData(const QByteArray &bytes, const QString &displayName);

    // What the pass learned (findings, measures off the bar grid, ...).
    const MusicXMLParserState &state() const { return m_state; }

private:
    static std::optional<MusicXMLError> unfoldFailure(const UnfoldStats &stats);
    // The streaming reader's way, for the scores its survey accepts.
    std::optional<MusicXMLError> readStreaming(QByteArrayView text, const ScoreLayout &layout);
    // The text-level way: the decoded text prepared as text, then read by
    // QXmlStreamReader.
    std::optional<MusicXMLError> readPrepared(const QString &decoded,
                                              std::optional<UnfoldStats> &stats);
    std::optional<MusicXMLError> runPreparedPasses(const QByteArray &prepared);
    void startPasses();
    std::optional<MusicXMLError> finishPasses();
    void finishTracks(const QString &displayName);
    void buildNotices();

    MusicXMLParserState m_state;
};

// The one entry the import dispatcher calls.
MusicXMLImportResult importMusicXML(const QByteArray &bytes, const QString &fileName);

} // namespace orvel
