#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvel {

// The commands the channel accepts: for each, in protocol order, its name,
// the argument names it accepts and the family that carries it out. Names
// are compared exactly. Built once on first use, never changed.
//
// A family is one function over the request and the host that returns the
// whole reply (the request's id included); a family carrying several
// commands tells them apart by request.command. A command that waits for
// work off the main thread (document.open, which waits for the editor's
// read) has a later family instead, which hands its reply on when it comes.
// A row without either is a command this build does not carry yet.
class McpCommandTable {
  public:
    using Family = McpResponse (*)(const McpRequest &request, const McpHost &host);
    using Reply = std::function<void(const McpResponse &response)>;
    using LaterFamily = void (*)(const McpRequest &request, const McpHost &host, Reply reply);

    struct Command {
        QString name;
        QStringList arguments;
        Family family = nullptr;
        LaterFamily later = nullptr;
        // The command changes the song (or sings it), so it waits while the
        // editor reads another song in.
        bool editsSong = false;
    };

    static const McpCommandTable &shared();

    const QList<Command> &commands() const { return m_commands; }
    // None for a name that is not in the table.
    const Command *find(const QString &name) const;

  private:
    McpCommandTable();

    QList<Command> m_commands;
    QHash<QString, qsizetype> m_rows;
};

} // namespace orvel
