#pragma once

#include "editor/synthesis_results/mixdown_kind.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

class AppState;

// The mixdown button's menu and label as plain data: every kind with its
// enabled state and, when it cannot run, the inactive reason line under it;
// dividers after the selected-track kinds and before the log entry.
class MixdownMenuModel {
  public:
    struct Entry {
        enum class Type { kind, reason, divider, log };
        Type type = Type::kind;
        std::optional<MixdownKind> kind; // for Type::kind
        QString title;                   // empty for a divider
        bool enabled = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    struct Label {
        QString symbol;
        QString text;
        friend bool operator==(const Label &, const Label &) = default;
    };

    // Reads the state's reasons now; the menu asks again each time it opens.
    static QList<Entry> entries(const AppState &state);
    static Label label(bool isSynthesizing);
    // The inactive line under an unavailable kind.
    static QString reasonLine(const QString &reason);
};

} // namespace orvel
