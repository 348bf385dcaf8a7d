/*
 * Serves the song's validation issues in pages and applies one suggestion from them. Both commands
 * get their list from the same helper, so the positions a client reads in a page are the ones used
 * to pick an issue for fixing. Nothing is stored between requests: the list is built anew each
 * time, and applying compares the category and tick the client repeats against the entry now at
 * that position. The host makes the actual change to the song.
 */
#include "ai/mcp_issue_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/app_language.h"
#include "base/checked_arithmetic.h"

#include <limits>

namespace orvel {

namespace {

// The host's own list wins when it offers one; otherwise the song is validated here. Listing,
// applying and the count of what remains must all go through this function, or an index from one
// would not fit the other.
QList<ValidationIssue> issueList(const McpHost &host, const MusicDocument &song)
{
    if (host.issues)
        return host.issues();
    return ValidationIssue::validate(song, 0, true);
}

// `index` is the position in the whole list, not within the page, since that is the number a
// client sends back to apply a fix.
McpJSON issueRow(const ValidationIssue &issue, qsizetype index, const MusicDocument &song)
{
    McpJSON::Array suggestions;
    for (qsizetype i = 0; i < issue.suggestions.size(); ++i) {
        suggestions.push_back(McpJSON::Object{
            {QStringLiteral("index"), i},
            {QStringLiteral("label"), issue.suggestions[i].label},
            {QStringLiteral("applicable"), McpIssueCommands::isApplicable(issue.suggestions[i])},
        });
    }
    McpJSON::Object row{
        {QStringLiteral("index"), index},
        {QStringLiteral("severity"), ValidationIssue::rawValue(issue.severity)},
        {QStringLiteral("category"), ValidationIssue::rawValue(issue.category)},
        {QStringLiteral("message"), issue.message},
        {QStringLiteral("detail"), McpJSON::orNull(issue.detail)},
        {QStringLiteral("track"), issue.trackIndex},
        {QStringLiteral("tick"), issue.tick},
        {QStringLiteral("suggestions"), std::move(suggestions)},
    };
    if (issue.endTick)
        row.emplace(QStringLiteral("endTick"), *issue.endTick);
    // The track index is checked before use because an issue may carry one outside the song, such
    // as a negative one. noteIndex is left out when the note's id is not found in that track, so
    // clients cannot count on the key.
    if (issue.noteID && issue.trackIndex >= 0 && issue.trackIndex < song.tracks.size()) {
        const NoteList &notes = song.tracks.at(issue.trackIndex).notes;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (notes.at(i).id == *issue.noteID) {
                row.emplace(QStringLiteral("noteIndex"), i);
                break;
            }
        }
    }
    return row;
}

McpJSON list(const McpRequest &request, const McpHost &host, const MusicDocument &song)
{
    const auto [offset, limit] = McpArguments::offsetAndLimit(request.args, 100, 500);
    const QList<ValidationIssue> issues = issueList(host, song);
    // The severity counts cover the whole list, whichever page was asked for.
    int64_t errors = 0, warnings = 0, infos = 0;
    for (const ValidationIssue &issue : issues) {
        switch (issue.severity) {
        case ValidationIssue::Severity::error: ++errors; break;
        case ValidationIssue::Severity::warning: ++warnings; break;
        case ValidationIssue::Severity::info: ++infos; break;
        }
    }
    const int64_t total = issues.size();
    // Clamping the offset makes a page past the end empty instead of an error. With 230 issues,
    // offset 200 and limit 100 give rows 200 to 229; next is then 230, which is not below the
    // total, so nextOffset is null.
    const int64_t first = std::min(offset, total);
    const int64_t last = std::min(total, first + limit);
    McpJSON::Array rows;
    for (int64_t i = first; i < last; ++i)
        rows.push_back(issueRow(issues.at(i), qsizetype(i), song));
    const int64_t next = offset + (last - first);
    return McpJSON::Object{
        {QStringLiteral("total"), total},
        {QStringLiteral("errors"), errors},
        {QStringLiteral("warnings"), warnings},
        {QStringLiteral("infos"), infos},
        {QStringLiteral("offset"), offset},
        {QStringLiteral("nextOffset"), next < total ? McpJSON(next) : McpJSON()},
        {QStringLiteral("issues"), std::move(rows)},
    };
}

// Tells an argument that was not given, which gets the caller's own message, from one that is no
// whole number or is negative. There is no upper bound here: the caller has to compare the result
// with its list.
int64_t requiredIndex(const McpRequest &request, const QString &name, const QString &missing)
{
    if (!McpArguments::isGiven(request.args, name))
        throw McpArgError{McpError::Code::badRequest, missing};
    const std::optional<int64_t> value = McpArguments::find(request.args, name)->asInt();
    if (!value || *value < 0)
        throw McpArgError{McpError::Code::badRequest, McpMessages::integerRange(name, 0, kInt64Max)};
    return *value;
}

McpJSON apply(const McpRequest &request, const McpHost &host, const MusicDocument &song)
{
    const int64_t issueNumber = requiredIndex(request, QStringLiteral("issue"), McpMessages::issueMissing());
    const int64_t suggestionNumber =
        requiredIndex(request, QStringLiteral("suggestion"), McpMessages::suggestionMissing());
    const McpJSON *categoryValue = McpArguments::find(request.args, QStringLiteral("category"));
    const QString *category = categoryValue ? categoryValue->asString() : nullptr;
    if (!category)
        throw McpArgError{McpError::Code::badRequest, McpMessages::categoryMissing()};
    const McpJSON *tickValue = McpArguments::find(request.args, QStringLiteral("tick"));
    const std::optional<int64_t> tick = tickValue ? tickValue->asInt() : std::nullopt;
    if (!tick)
        throw McpArgError{McpError::Code::badRequest, McpMessages::tickMissing()};

    // All arguments are checked before the list is built, and the list is current as of this
    // request. If the client read issue 4 at tick 960 and an earlier issue has since gone,
    // position 4 now holds a different entry, and a differing category or tick stops the fix
    // below.
    const QList<ValidationIssue> issues = issueList(host, song);
    if (issueNumber >= issues.size())
        throw McpArgError{McpError::Code::notFound, McpMessages::issueNotFound(issueNumber, issues.size())};
    // `issue` and `suggestion` refer into the local list, which outlives the host call that
    // changes the song.
    const ValidationIssue &issue = issues.at(issueNumber);
    const QString currentCategory = ValidationIssue::rawValue(issue.category);
    if (currentCategory != *category || issue.tick != *tick) {
        throw McpArgError{McpError::Code::notFound,
                          McpMessages::issueChanged(issueNumber, currentCategory, issue.tick)};
    }
    if (suggestionNumber >= issue.suggestions.size()) {
        throw McpArgError{McpError::Code::notFound,
                          McpMessages::suggestionNotFound(issueNumber, suggestionNumber, issue.suggestions.size())};
    }
    const ValidationIssue::Suggestion &suggestion = issue.suggestions.at(suggestionNumber);
    if (!McpIssueCommands::isApplicable(suggestion)) {
        throw McpArgError{McpError::Code::badRequest,
                          McpMessages::suggestionNotApplicable(suggestionNumber, suggestion.label)};
    }
    // The same string names the undo step and is returned as undoLabel, so a client can pass it on
    // as the label edit.undo asks for.
    const QString label = AppLanguage::shared().localized(QStringLiteral("AI：問題を直す"));
    const bool committed = host.applySuggestion(label, issue, suggestion);
    // `song` is a copy from before the fix, so the remaining issues are counted on a newly fetched
    // one. The old copy serves only if the host no longer has a song.
    const std::optional<MusicDocument> after = host.document();
    return McpJSON::Object{
        {QStringLiteral("applied"), suggestion.label},
        {QStringLiteral("committed"), committed},
        {QStringLiteral("undoLabel"), committed ? McpJSON(label) : McpJSON()},
        {QStringLiteral("remaining"), issueList(host, after ? *after : song).size()},
    };
}

} // namespace

// Works by exclusion: a new action kind counts as applicable until it is ruled out here. Rows and
// apply share this test, so what is listed as applicable is what apply accepts.
bool McpIssueCommands::isApplicable(const ValidationIssue::Suggestion &suggestion)
{
    const SuggestionAction::Kind kind = suggestion.action.kind();
    return kind != SuggestionAction::Kind::selectTrack && kind != SuggestionAction::Kind::keepAsIs;
}

McpResponse McpIssueCommands::run(const McpRequest &request, const McpHost &host)
{
    const std::optional<MusicDocument> song = host.document();
    if (!song)
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    if (request.command == QStringLiteral("issues.list"))
        return McpCommandLayer::answering(request, [&] { return list(request, host, *song); });
    // Checked after the listing branch, so a host that cannot apply fixes still lists issues.
    if (!host.applySuggestion)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotApplyFix());
    return McpCommandLayer::answering(request, [&] { return apply(request, host, *song); });
}

} // namespace orvel
