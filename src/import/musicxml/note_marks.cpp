#include "import/musicxml/note_marks.h"

#include "import/musicxml/musicxml_parser_state.h"

namespace orvel {

// Marks are read into the note fields but not reported yet.
void NoteMarks::report(MusicXMLParserState &, const QUuid &, int64_t, const QString &, int64_t,
                       bool, const std::optional<QString> &)
{
}

} // namespace orvel
