/*
 * Finds children and properties by exact, case-sensitive name in a linear walk; the pointers
 * returned lead into the node and last only while its lists stay unchanged.
 */
#include "import/tssln/tssln_node.h"

namespace orvel {

QList<const TSSLNNode *> TSSLNNode::kidsNamed(const QString &name) const
{
    QList<const TSSLNNode *> found;
    for (const TSSLNNode &kid : kids) {
        if (kid.type == name)
            found.append(&kid);
    }
    return found;
}

const TSSLNValue *TSSLNNode::value(const QString &name) const
{
    for (const auto &[key, value] : props) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

} // namespace orvel
