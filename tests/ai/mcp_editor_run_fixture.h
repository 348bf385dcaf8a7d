#pragma once
// The real editor with the stand-in NEUTRINO behind the AI channel: a
// command line as a client sends it, answered through the application's own
// host, without the socket. Texts are the Japanese ones.
#include "ai/mcp_app_host.h"
#include "ai/mcp_command_layer.h"
#include "app/editor_controller_fixture.h"
#include "base/app_language.h"

#include <QByteArray>

#include <memory>

namespace orvel::testing {

class McpEditorRunFixture : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeController();
        useStandIn();
        controller->registerCommandBundles();
    }

    // The reply to one command line; one that waits for the editor's read
    // (document.open) is waited for.
    McpResponse call(const QByteArray &line)
    {
        const std::optional<McpRequest> request = McpRequest::decode(line);
        EXPECT_TRUE(request) << line.toStdString();
        if (!request)
            return McpResponse::failure(std::nullopt, McpError::Code::badRequest,
                                        QStringLiteral("bad line"));
        auto answer = std::make_shared<std::optional<McpResponse>>();
        McpCommandLayer::dispatch(*request, McpAppHost::makeHost(*state),
                                  [answer](const McpResponse &reply) { *answer = reply; });
        EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }))
            << line.toStdString() << " was never answered";
        return answer->value_or(McpResponse::failure(request->id, McpError::Code::notAvailable,
                                                     QStringLiteral("no answer")));
    }
};

} // namespace orvel::testing
