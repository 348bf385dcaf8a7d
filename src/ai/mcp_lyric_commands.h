#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

#include <QString>

namespace orvel {

// lyrics.set and lyrics.normalize: lyrics of one track written note by note,
// or cleaned of UTAU marks (and, in hiragana mode, read into hiragana), each
// call one undo step or none.
class McpLyricCommands {
  public:
    McpLyricCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);

    // The lyric without the five UTAU marks, trimmed.
    static QString strippedOfUtauMarks(const QString &lyric);
    // The stripped lyric read into hiragana: the reading service (a morpheme
    // without a reading keeps its text), then romaji and katakana to hiragana.
    static QString hiraganaLyric(const QString &lyric);
};

} // namespace orvel
