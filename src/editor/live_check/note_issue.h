#pragma once

namespace orvel {

// The mark the canvas draws on a note that the live check or a failed
// synthesis blames.
enum class NoteIssue { EmptyLyric, UnreadableLyric, Overlap, OutOfRange, Notice };

} // namespace orvel
