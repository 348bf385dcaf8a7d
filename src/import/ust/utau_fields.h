#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>

namespace orvel {

// The keys and values of one UTAU note section, as read; a repeated key
// replaces the earlier value. A section holds a dozen keys and a file up to
// 200,000 sections, so a flat list (one allocation) serves; only a section
// that grows unusually long (a damaged file) gets an index by key.
class UTAUFields {
  public:
    UTAUFields() = default;
    UTAUFields(std::initializer_list<std::pair<QString, QString>> entries);

    void insert(const QString &key, const QString &value);
    // The value of the key, or nullptr when the section has no such key.
    const QString *find(const QString &key) const;
    QString value(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }
    // Lets go of the entries (a raw section may share them) without copying.
    void clear();

  private:
    qsizetype indexOf(const QString &key) const;

    QList<std::pair<QString, QString>> m_entries;
    QHash<QString, qsizetype> m_index; // made once the list is long
};

} // namespace orvel
