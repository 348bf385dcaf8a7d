/*
 * Turns the kind of a suggested edit into a symbol name, and a severity into a symbol name and a
 * palette colour, through switches that hold no state.
 */
#include "validation/issues_window/issue_row.h"

namespace orvel {

QString IssueRow::symbolName(const SuggestionAction &action)
{
    using Kind = SuggestionAction::Kind;
    switch (action.kind()) {
    case Kind::setLyric:
    case Kind::setLyrics:
        return QStringLiteral("textformat.abc");
    case Kind::setVelocity:
        return QStringLiteral("speaker.wave.2");
    case Kind::removeNotes:
    case Kind::removeNote:
        return QStringLiteral("trash");
    case Kind::setTiming:
        return QStringLiteral("arrow.left.and.right");
    case Kind::transposeNotes:
        return QStringLiteral("arrow.up.arrow.down");
    case Kind::moveNotesToNewTrack:
        return QStringLiteral("rectangle.stack.badge.plus");
    case Kind::addNotes:
        return QStringLiteral("plus.rectangle");
    case Kind::setTempos:
    case Kind::insertTime:
    case Kind::setTimeSignature:
        return QStringLiteral("metronome");
    case Kind::setBreath:
    case Kind::breathOnPreviousNote:
        return QStringLiteral("wind");
    case Kind::selectTrack:
        return QStringLiteral("music.mic");
    case Kind::prependSokuon:
        return QStringLiteral("character.textbox");
    case Kind::keepAsIs:
        return QStringLiteral("checkmark");
    // The lookup recurses, so a first action that is itself a sequence is opened in turn:
    // [[setTiming, removeNote], setVelocity] gives "arrow.left.and.right". Later actions have no
    // say, even when the first one is an empty sequence.
    case Kind::sequence: {
        const auto *sequence = action.as<SuggestionAction::Sequence>();
        if (!sequence || sequence->actions.isEmpty())
            return QStringLiteral("wand.and.stars");
        return symbolName(sequence->actions.first());
    }
    }
    // Reached by a kind that has no case above. The switch has no default label, so a compiler
    // that checks enum switches can point out a kind added later.
    return QStringLiteral("wand.and.stars");
}

QString IssueRow::severitySymbol(ValidationIssue::Severity severity)
{
    switch (severity) {
    case ValidationIssue::Severity::error:
        return QStringLiteral("xmark.circle.fill");
    case ValidationIssue::Severity::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    // Info leaves the switch for the shared return, which thereby also answers for a value outside
    // the enum.
    case ValidationIssue::Severity::info:
        break;
    }
    return QStringLiteral("info.circle.fill");
}

StudioColor IssueRow::severityColor(ValidationIssue::Severity severity)
{
    switch (severity) {
    case ValidationIssue::Severity::error:
        return StudioColor::StudioDanger;
    case ValidationIssue::Severity::warning:
        return StudioColor::StudioWarning;
    // As with the symbol, info takes the closing return, so mark and colour fall back together.
    case ValidationIssue::Severity::info:
        break;
    }
    return StudioColor::StudioAccent;
}

} // namespace orvel
