#pragma once

#include <QUrl>
#include <QUuid>

#include <functional>

namespace orvel {

// What the home panel asks of the editor, registered by the editor view.
struct HomeActions {
    QUuid token;
    std::function<void()> newProject;
    std::function<void()> importScore;
    std::function<void(const QUrl &)> open;
};

} // namespace orvel
