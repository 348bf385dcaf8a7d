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
// raises, and pictureArrived. A voice without a picture of its own falls
// back to the "icon.png" its voice folder may carry, a file from outside.
// Every file is read as a PNG, never as what its content looks like.
// Pictures are decoded on the thread pool: a lookup answers from the cache
// at once, starts a decode of a file not read yet or changed since, and the
// picture follows with pictureArrived. A file that would not decode is
// remembered by its path, size and modification time, and tried again only
// once one of them changes. Main thread only.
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
    // While the voice's own picture is being decoded, the folder's icon
    // does not stand in for it.
    QImage voiceImage(const QString &voice, const QList<CharacterModel> &voices);
    // Whether the voice's own picture file exists (never the fallback).
    bool hasVoiceImage(const QString &voice) const;
    bool saveVoiceImage(const QString &voice, const QImage &picture, const QRectF &crop);
    void removeVoiceImage(const QString &voice);

    // The picture at `path` as last decoded: null for a missing or
    // undecodable file and until the first decode arrives. A file whose
    // size or modification time changed is decoded again, the older picture
    // standing in meanwhile.
    QImage cachedImage(const QString &path);
    // Paths the cache holds an answer for, a picture or a failure (tests).
    QStringList cachedPaths() const { return m_cache.keys(); }
    // Whether a decode is on its way, and how many were started (tests).
    bool isDecoding() const { return !m_decoding.isEmpty(); }
    int decodesStarted() const { return m_decodesStarted; }

  Q_SIGNALS:
    void revisionChanged(int revision);
    // A decode started by a lookup has finished, with a picture or without.
    void pictureArrived(const QString &path);

  private:
    // What tells one version of a file from the next.
    struct Stamp {
        qint64 size = 0;
        QDateTime modified;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    struct Entry {
        Stamp stamp;
        QImage image; // null: the file would not decode
    };
    struct Lookup {
        QImage image;
        bool decoding = false;
    };
    Lookup lookUp(const QString &path);
    void decode(const QString &path, const Stamp &stamp);
    bool save(const QString &path, const QImage &picture, const QRectF &crop);
    void remove(const QString &path);

    QString m_folder;
    int m_revision = 0;
    QHash<QString, Entry> m_cache;
    QHash<QString, Stamp> m_decoding;
    int m_decodesStarted = 0;
};

} // namespace orvel
