#include "import/musicxml/musicxml_unfolder.h"

namespace orvel {

// Repeats are not played out yet: every measure is read once, in written
// order, as its first pass.
MusicXMLUnfolder::Result MusicXMLUnfolder::unfold(const QByteArray &partwise)
{
    return Result{partwise, {}};
}

} // namespace orvel
