#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvel {

// What leaves the machine about a user (a crash report, a feedback text) is
// sealed to the web service's public key: an ephemeral X25519 agreement,
// HKDF-SHA256 and ChaCha20-Poly1305. Only the holder of the service's
// private key opens it.
struct SealedEnvelope {
    int version = 1;
    QString epk; // base64 of the ephemeral public key's 32 raw bytes
    QString box; // base64 of nonce (12) + ciphertext + tag (16)

    // {"v":1,"epk":…,"box":…}, nothing else: the service reads exactly these.
    QJsonObject toJson() const;
};

namespace ReportSealing {

inline constexpr int kKeyBytes = 32;
inline constexpr int kNonceBytes = 12;
inline constexpr int kTagBytes = 16;

// The primitives, kept apart so the published test vectors run through the
// same code the envelope uses.
struct KeyPair {
    QByteArray privateKey; // 32 raw bytes
    QByteArray publicKey;  // 32 raw bytes
};
std::optional<KeyPair> generateKeyPair();
std::optional<QByteArray> publicKeyOf(const QByteArray &privateKey);
// Fails on a wrong length and on an all-zero secret (a low-order peer key).
std::optional<QByteArray> x25519(const QByteArray &privateKey, const QByteArray &peerPublicKey);
std::optional<QByteArray> hkdfSha256(const QByteArray &inputKey, const QByteArray &salt,
                                     const QByteArray &info, int length);
// Ciphertext followed by the 16-byte tag.
std::optional<QByteArray> chachaPolySeal(const QByteArray &key, const QByteArray &nonce,
                                         const QByteArray &plaintext, const QByteArray &aad = {});
// Takes ciphertext followed by the tag; none when the tag does not match.
std::optional<QByteArray> chachaPolyOpen(const QByteArray &key, const QByteArray &nonce,
                                         const QByteArray &sealed, const QByteArray &aad = {});

// The recipient key from its base64 text: none unless it decodes strictly
// to exactly 32 bytes. An empty text (the key not supplied) gives none.
std::optional<QByteArray> recipientKeyFromText(const QByteArray &base64Text);

// Seals `payload` for the recipient; none when the agreement or the
// encryption fails. No additional data; a fresh key and nonce every call.
std::optional<SealedEnvelope> sealPayload(const QByteArray &payload, const QByteArray &recipientKey,
                                          const QByteArray &salt);

// The service's side, for checking envelopes: none when anything is off.
std::optional<QByteArray> openEnvelope(const QJsonObject &envelope, const KeyPair &recipient,
                                       const QByteArray &salt);

} // namespace ReportSealing

} // namespace orvel
