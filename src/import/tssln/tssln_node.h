#pragma once

#include "import/tssln/tssln_value.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace orvel {

// One node of a VoiSona project tree: a type name, named properties and
// child nodes, each list in file order.
struct TSSLNNode {
    QString type; // never empty
    // Names are never empty and may repeat; lookups take the first.
    QList<std::pair<QString, TSSLNValue>> props;
    std::vector<TSSLNNode> kids;

    // The children of this type, in file order.
    QList<const TSSLNNode *> kidsNamed(const QString &type) const;
    // The first property of this name, or nothing.
    const TSSLNValue *value(const QString &name) const;

    friend bool operator==(const TSSLNNode &, const TSSLNNode &) = default;
};

} // namespace orvel
