/*
 * Answers one history request by checking what the host offers, then reading its step lists and,
 * for a step, moving the editor and reading them again. The step is taken only after the label has
 * matched the top entry, so a refusal made here leaves the history as it was.
 */
#include "ai/mcp_history_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"

namespace orvel {

McpResponse McpHistoryCommands::run(const McpRequest &request, const McpHost &host)
{
    if (!host.history)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotUndo());
    if (!host.document())
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    const McpHost::History history = host.history();
    if (request.command == QStringLiteral("history.read"))
        return McpResponse::success(request.id, McpCommandLayer::historyObject(history.undo, history.redo));
    // Asked for after the read branch, so a host without undoRedo can still list its steps. From
    // here on, any command other than edit.redo counts as an undo.
    if (!host.undoRedo)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotUndo());
    const bool redo = request.command == QStringLiteral("edit.redo");
    const QString verb = redo ? QStringLiteral("やり直せる") : QStringLiteral("取り消せる");
    return McpCommandLayer::answering(request, [&]() -> McpJSON {
        const McpJSON *value = McpArguments::find(request.args, QStringLiteral("label"));
        const QString *label = value ? value->asString() : nullptr;
        // A label that is absent and one that is not a string both end here.
        if (!label) {
            throw McpArgError{McpError::Code::badRequest,
                              McpMessages::historyLabelMissing(verb, redo ? QStringLiteral("redo")
                                                                          : QStringLiteral("undo"))};
        }
        const QStringList &steps = redo ? history.redo : history.undo;
        if (steps.isEmpty())
            throw McpArgError{McpError::Code::notFound, McpMessages::historyEmpty(verb)};
        const QString top = steps.first();
        // Canonically equivalent spellings of one label name the same step.
        if (top.normalized(QString::NormalizationForm_C) != label->normalized(QString::NormalizationForm_C))
            throw McpArgError{McpError::Code::notFound, McpMessages::historyTopDiffers(verb, top)};
        host.undoRedo(redo);
        // Taking a step changes the lists, so the reply needs a fresh read; `history` still holds
        // the state from before.
        const McpHost::History after = host.history();
        McpJSON::Object result = *McpCommandLayer::historyObject(after.undo, after.redo).asObject();
        result.emplace(redo ? QStringLiteral("redone") : QStringLiteral("undone"), top);
        return result;
    });
}

} // namespace orvel
