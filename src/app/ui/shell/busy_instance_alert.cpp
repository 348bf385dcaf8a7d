/*
 * Builds a warning with no parent window and a single OK button, and hands its ownership to the
 * caller.
 */
#include "app/ui/shell/busy_instance_alert.h"

#include "base/localized_text.h"
#include "editor/ui/dialog_user_prompts.h"

namespace orvel {

std::unique_ptr<QMessageBox> makeBusyInstanceAlert()
{
    const QString message = text("Orvel はすでに起動していますが、応答がありません");
    return DialogUserPrompts::makeWarning(
        nullptr, message, message, text("いまの処理が終わってから、もう一度お試しください。"),
        {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0);
}

} // namespace orvel
