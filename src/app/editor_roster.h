#pragma once

#include <QList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// The editors on screen and the order their windows were last key in: who
// takes the command bundles when the editor holding them leaves. Main
// thread only.
class EditorRoster {
  public:
    // Where the editors stand, as a caller that finds no bundle words it.
    enum class Presence {
        noneYet,  // no editor has come on screen in this session
        allGone,  // editors came on screen and every one has left
        onScreen, // at least one editor is on screen
    };

    // An editor came on screen (again); `takeBundles` registers its bundles.
    void arrive(const QUuid &editor, bool isKey, std::function<void()> takeBundles);
    // Its window became key or stopped being key; an editor not on screen
    // is not counted.
    void setKey(const QUuid &editor, bool isKey);
    void leave(const QUuid &editor);

    bool contains(const QUuid &editor) const;
    Presence presence() const;
    // The editor to hold the bundles: the key one, else the one whose
    // window was key most recently, else the one that came on screen last.
    std::optional<QUuid> successor() const;
    // The successor registers its bundles; false when no editor is on screen.
    bool handOverBundles() const;

  private:
    struct Entry {
        QUuid editor;
        bool isKey = false;
        uint64_t lastKey = 0; // 0: never key while on screen
        uint64_t arrived = 0;
        std::function<void()> takeBundles;
    };
    const Entry *find(const QUuid &editor) const;
    Entry *find(const QUuid &editor);

    QList<Entry> m_entries;
    uint64_t m_clock = 0;
    bool m_hadEditor = false;
};

} // namespace orvel
