#pragma once
// The user's standing choice for each ambiguous clean-up pattern, kept in
// the user defaults under "cleanupPolicy.<pattern>". The clean-up run reads
// it when it settles the patterns' issues; the clean-up sheet and the
// settings card show and change it. Main thread only.
#include "validation/ambiguous_pattern.h"
#include "validation/cleanup_decision.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <utility>

class QSettings;

namespace orvel {

class CleanupPolicyStore : public QObject {
    Q_OBJECT

public:
    using Rule = std::pair<AmbiguousPattern, CleanupDecision>;

    static constexpr const char *kKeyPrefix = "cleanupPolicy.";

    // The application's store over the user defaults, made on first use and
    // never destroyed.
    static CleanupPolicyStore &shared();

    // Reads the three stored decisions from `defaults`; writes nothing.
    explicit CleanupPolicyStore(std::shared_ptr<QSettings> defaults, QObject *parent = nullptr);
    ~CleanupPolicyStore() override;

    // "autoFix" and "autoSkip" exactly; anything else, a missing key
    // included, is ask.
    static CleanupDecision storedDecision(const QString &rawPattern, const QSettings &defaults);
    // "cleanupPolicy." followed by the pattern's name.
    static QString settingsKey(AmbiguousPattern pattern);

    CleanupDecision decision(AmbiguousPattern pattern) const;
    // Notifies only a change, but writes the decision in every case.
    void set(CleanupDecision decision, AmbiguousPattern pattern);
    // The patterns not at ask, in pattern order.
    QList<Rule> activeRules() const;

Q_SIGNALS:
    void decisionChanged(orvel::AmbiguousPattern pattern);

private:
    std::shared_ptr<QSettings> m_defaults;
    std::array<CleanupDecision, 3> m_decisions{CleanupDecision::ask, CleanupDecision::ask, CleanupDecision::ask};
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::AmbiguousPattern)
