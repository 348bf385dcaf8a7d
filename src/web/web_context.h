#pragma once

#include "web/web_environment.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QString>

namespace orvel {

// What the web services of one process share: the environment, the HTTPS
// client of the reports and checks, the separate client of the notices, and
// the names of crash reports some window has pending or is sending, so no
// two windows offer or send the same report.
struct WebContext {
    explicit WebContext(WebEnvironment environment);

    WebEnvironment env;
    // Both clients live as long as the application object: a client taken
    // down right after a request can leave Qt's own clean-up pointing at it.
    QNetworkAccessManager &network;
    // No cookies kept or sent, no cache, no answer to a login request.
    QNetworkAccessManager &noticeNetwork;
    QSet<QString> claimedCrashes;
};

} // namespace orvel
