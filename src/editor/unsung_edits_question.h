#pragma once

#include "editor/piano_roll_view_model.h"
#include "editor/user_prompts.h"

#include <QString>

namespace orvel {

// Pitch-curve and timing edits live only in the editing model until a
// re-synthesis sings them: the song file and its autosaves hold neither.
// Whatever would take them away (a run from the score, which replaces
// them, or the song leaving the editor) asks first, with this one
// question; the AI channel is refused with the same facts instead.
class UnsungEditsQuestion {
  public:
    UnsungEditsQuestion() = delete;

    // What would take the edits away.
    enum class Road { run, quit, open, newSong, restore };
    enum class Answer {
        singEdits, // the re-synthesis ("f0で再合成"); the road itself is not taken
        goOn,      // a run from the score, or the road without the edits
        cancel,
    };

    // Asks while `unsung`, the model's unsung edits as the caller found
    // them, holds any; goOn at once otherwise.
    static Answer ask(UserPrompts &prompts, const PianoRollViewModel &model,
                      const PianoRollViewModel::UnsungEdits &unsung, Road road);
    // What an AI client is told instead, in Japanese whatever the interface
    // language, with the ways on: run for sing.start, open for document.open.
    static QString refusal(const PianoRollViewModel::UnsungEdits &unsung, Road road);
    // A save question's text, with the line it carries once the user gave
    // the edits up, so that "save" never reads as a way to keep them.
    static QString saveQuestionText(const QString &informativeText, bool editsGivenUp);
    // The log's words for edits dropped where nobody could be asked.
    static QString droppedLogLine(const PianoRollViewModel::UnsungEdits &unsung);
};

} // namespace orvel
