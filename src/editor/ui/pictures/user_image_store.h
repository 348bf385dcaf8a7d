#pragma once

#include "synthesis/character_model.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

namespace orvel {

// The user's own icon and a picture per NEUTRINO voice: square PNG files in
// one images folder. The store names, reads, caches and deletes them; every
// view that shows one follows revisionChanged, which a save or a delete
// raises. A voice without a picture of its own falls back to the "icon.png"
// its voice folder may carry. Main thread only.
class UserImageStore : public QObject {
    Q_OBJECT

  public:
    // The longest side a stored or voice-folder picture is decoded to for
    // display: enough for every avatar, whatever a downloaded icon measures.
    static constexpr int kDisplaySide = 1024;

    // A store over `folder`, which it never creates (the first save does).
    explicit UserImageStore(QString folder, QObject *parent = nullptr);
    ~UserImageStore() override;

    // The application's store over the support folder's "Images"; made on
    // first use, never destroyed.
    static UserImageStore &shared();

    const QString &folder() const { return m_folder; }
    QString userIconPath() const;
    QString voiceImagePath(const QString &voice) const;

    int revision() const { return m_revision; }
    void setRevision(int revision);

    // Null when there is no readable icon.
    QImage userIcon();
    bool saveUserIcon(const QImage &picture, const QRectF &crop);
    // Deletes the icon (a missing file is fine) and raises the revision.
    void removeUserIcon();

    // The voice's own picture, else the "icon.png" of the first voice in
    // `voices` whose name is canonically equal; null for the empty name.
    QImage voiceImage(const QString &voice, const QList<CharacterModel> &voices);
    // Whether the voice's own picture file exists (never the fallback).
    bool hasVoiceImage(const QString &voice) const;
    bool saveVoiceImage(const QString &voice, const QImage &picture, const QRectF &crop);
    void removeVoiceImage(const QString &voice);

    // The picture at `path`, decoded again only when its modification time
    // changed; null for a missing or undecodable file.
    QImage cachedImage(const QString &path);
    // Paths the cache holds a decoded picture for (tests).
    QStringList cachedPaths() const { return m_cache.keys(); }

  Q_SIGNALS:
    void revisionChanged(int revision);

  private:
    struct Entry {
        QDateTime stamp;
        QImage image;
    };
    bool save(const QString &path, const QImage &picture, const QRectF &crop);
    void remove(const QString &path);

    QString m_folder;
    int m_revision = 0;
    QHash<QString, Entry> m_cache;
};

} // namespace orvel
