/*
 * Keeps one decision per ambiguous pattern in memory, backed by the settings object. The
 * constructor fills the array from the stored strings, and reads are then answered from the array
 * alone. A change goes to the array, then to the settings, and only then is signalled.
 */
#include "validation/cleanup_policy_store.h"

#include "base/user_defaults.h"

#include <QSettings>

namespace orvel {

namespace {

// The enum's numeric value is the array index, so pattern values must stay within 0 to 2 while the
// array holds three decisions.
size_t slot(AmbiguousPattern pattern)
{
    return static_cast<size_t>(pattern);
}

} // namespace

CleanupPolicyStore &CleanupPolicyStore::shared()
{
    static CleanupPolicyStore *const store = new CleanupPolicyStore(openUserDefaults());
    return *store;
}

CleanupPolicyStore::CleanupPolicyStore(std::shared_ptr<QSettings> defaults, QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
    // Reads through m_defaults because the parameter was moved from in the initialiser list.
    for (const AmbiguousPattern pattern : allAmbiguousPatterns())
        m_decisions[slot(pattern)] = storedDecision(rawValue(pattern), *m_defaults);
}

CleanupPolicyStore::~CleanupPolicyStore() = default;

CleanupDecision CleanupPolicyStore::storedDecision(const QString &rawPattern, const QSettings &defaults)
{
    const QVariant stored = defaults.value(QLatin1String(kKeyPrefix) + rawPattern);
    // Checks the type first, since toString() would also convert a stored number or boolean.
    if (stored.typeId() != QMetaType::QString)
        return CleanupDecision::ask;
    return cleanupDecisionFromRawValue(stored.toString()).value_or(CleanupDecision::ask);
}

QString CleanupPolicyStore::settingsKey(AmbiguousPattern pattern)
{
    return QLatin1String(kKeyPrefix) + rawValue(pattern);
}

CleanupDecision CleanupPolicyStore::decision(AmbiguousPattern pattern) const
{
    return m_decisions[slot(pattern)];
}

void CleanupPolicyStore::set(CleanupDecision decision, AmbiguousPattern pattern)
{
    // Compared before the array is overwritten. The signal comes last, so a receiver that calls
    // decision() gets the new value.
    const bool changed = m_decisions[slot(pattern)] != decision;
    m_decisions[slot(pattern)] = decision;
    m_defaults->setValue(settingsKey(pattern), rawValue(decision));
    syncUserDefaults(*m_defaults);
    if (changed)
        Q_EMIT decisionChanged(pattern);
}

QList<CleanupPolicyStore::Rule> CleanupPolicyStore::activeRules() const
{
    QList<Rule> rules;
    for (const AmbiguousPattern pattern : allAmbiguousPatterns()) {
        if (decision(pattern) != CleanupDecision::ask)
            rules.append({pattern, decision(pattern)});
    }
    return rules;
}

} // namespace orvel
