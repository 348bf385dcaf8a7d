/*
 * Encrypts a payload so that only the holder of the recipient's X25519 private key can read it,
 * and decrypts it again. sealPayload makes a one-time key pair, agrees on a secret with the
 * recipient key, derives a cipher key from it with HKDF-SHA256 and seals with ChaCha20-Poly1305.
 * openEnvelope repeats the agreement from the other side, so both must derive the key from the
 * same salt and public keys in the same order. Failures come back as an empty result, and no state
 * is kept between calls.
 */
#include "web/report_sealing.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace orvel {

// openEnvelope reads these same three names, so a renamed key must change in both places.
QJsonObject SealedEnvelope::toJson() const
{
    return QJsonObject{{QStringLiteral("v"), version},
                       {QStringLiteral("epk"), epk},
                       {QStringLiteral("box"), box}};
}

namespace ReportSealing {

namespace {

// These deleters let each early return below release the OpenSSL objects made so far.
struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
struct KdfFree {
    void operator()(EVP_KDF *k) const { EVP_KDF_free(k); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX *c) const { EVP_KDF_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// The non-const data() detaches the array first, so OpenSSL writes into this array's own buffer
// and not into one shared with a copy. The pointer holds only until the array is resized.
unsigned char *bytes(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

// Null when the size is wrong or OpenSSL refuses the bytes; callers test for both at once.
Pkey privateKeyFrom(const QByteArray &raw)
{
    if (raw.size() != kKeyBytes)
        return nullptr;
    return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(raw), size_t(raw.size())));
}

Pkey publicKeyFrom(const QByteArray &raw)
{
    if (raw.size() != kKeyBytes)
        return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(raw), size_t(raw.size())));
}

std::optional<QByteArray> rawPublic(EVP_PKEY *key)
{
    QByteArray out(kKeyBytes, '\0');
    // Goes in as the room available and comes back as the bytes written, so it is compared again
    // after the call.
    size_t length = size_t(out.size());
    if (EVP_PKEY_get_raw_public_key(key, bytes(out), &length) != 1 || length != size_t(kKeyBytes))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> randomBytes(int count)
{
    QByteArray out(count, '\0');
    // Only 1 means success, so a failed generator never passes the zero-filled buffer on as random
    // bytes.
    if (RAND_bytes(bytes(out), count) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> strictBase64(const QByteArray &text)
{
    // By default Qt skips characters outside the alphabet; this option makes them an error. Empty
    // text still decodes, to an empty array, so callers check the size themselves.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<KeyPair> generateKeyPair()
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"));
    if (!key)
        return std::nullopt;
    KeyPair pair;
    pair.privateKey = QByteArray(kKeyBytes, '\0');
    size_t length = size_t(kKeyBytes);
    if (EVP_PKEY_get_raw_private_key(key.get(), bytes(pair.privateKey), &length) != 1 ||
        length != size_t(kKeyBytes))
        return std::nullopt;
    const auto pub = rawPublic(key.get());
    if (!pub)
        return std::nullopt;
    pair.publicKey = *pub;
    return pair;
}

std::optional<QByteArray> publicKeyOf(const QByteArray &privateKey)
{
    Pkey key = privateKeyFrom(privateKey);
    if (!key)
        return std::nullopt;
    return rawPublic(key.get());
}

// The agreement is symmetric: one side's private key with the other's public key gives the same
// secret as the reverse pairing. Sealing and opening meet on one key because of this.
std::optional<QByteArray> x25519(const QByteArray &privateKey, const QByteArray &peerPublicKey)
{
    Pkey own = privateKeyFrom(privateKey);
    Pkey peer = publicKeyFrom(peerPublicKey);
    if (!own || !peer)
        return std::nullopt;
    // The context is bound to our own key; the peer can be set only after derive_init.
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(own.get(), nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 ||
        EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1)
        return std::nullopt;
    QByteArray secret(kKeyBytes, '\0');
    size_t length = size_t(secret.size());
    if (EVP_PKEY_derive(ctx.get(), bytes(secret), &length) != 1 || length != size_t(kKeyBytes))
        return std::nullopt;
    // A low-order peer key gives a secret anyone can compute.
    if (secret.count('\0') == kKeyBytes)
        return std::nullopt;
    return secret;
}

std::optional<QByteArray> hkdfSha256(const QByteArray &inputKey, const QByteArray &salt,
                                     const QByteArray &info, int length)
{
    if (length <= 0)
        return std::nullopt;
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf)
        return std::nullopt;
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx)
        return std::nullopt;
    // The parameters take non-const pointers and store the address, not the bytes. These copies,
    // and digest, must therefore outlive the derive call and stay unchanged until then.
    QByteArray ikm = inputKey, s = salt, i = info;
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the end marker. Counting with n leaves no gap when the
    // salt is left out.
    OSSL_PARAM params[5];
    int n = 0;
    // A size of 0 makes OpenSSL measure the string itself.
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, ikm.data(), size_t(ikm.size()));
    // An absent salt is a string of zeros by the standard; OpenSSL does that
    // itself when none is given.
    if (!s.isEmpty())
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, s.data(), size_t(s.size()));
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, i.data(), size_t(i.size()));
    params[n] = OSSL_PARAM_construct_end();
    QByteArray out(length, '\0');
    if (EVP_KDF_derive(ctx.get(), bytes(out), size_t(length), params) != 1)
        return std::nullopt;
    return out;
}

// The result is the ciphertext followed by the tag, so 100 bytes of plaintext give 100 +
// kTagBytes. A nonce must not be used twice with the same key, or the encryption no longer
// protects either text.
std::optional<QByteArray> chachaPolySeal(const QByteArray &key, const QByteArray &nonce,
                                         const QByteArray &plaintext, const QByteArray &aad)
{
    if (key.size() != kKeyBytes || nonce.size() != kNonceBytes)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    // The cipher is chosen first, without key or nonce, because the nonce length has to be set
    // before the nonce is loaded by the second init.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    int written = 0;
    // A null output buffer tells OpenSSL that these bytes are authenticated but not encrypted;
    // they do not appear in the result, so the opener must supply the same ones.
    if (!aad.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &written, bytes(aad), int(aad.size())) != 1)
        return std::nullopt;
    QByteArray out(plaintext.size() + kTagBytes, '\0');
    int total = 0;
    // Empty plaintext skips the update, and the result is then the tag alone.
    if (!plaintext.isEmpty()) {
        if (EVP_EncryptUpdate(ctx.get(), bytes(out), &written, bytes(plaintext), int(plaintext.size())) != 1)
            return std::nullopt;
        total = written;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(out) + total, &written) != 1)
        return std::nullopt;
    total += written;
    // This is a stream cipher, so the ciphertext is as long as the plaintext and the tag fits
    // exactly in the space behind it. The tag exists only once the final call has succeeded.
    if (total != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kTagBytes, bytes(out) + total) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> chachaPolyOpen(const QByteArray &key, const QByteArray &nonce,
                                         const QByteArray &sealed, const QByteArray &aad)
{
    // Anything shorter than a tag cannot have come from chachaPolySeal, and would make textSize
    // negative.
    if (key.size() != kKeyBytes || nonce.size() != kNonceBytes || sealed.size() < kTagBytes)
        return std::nullopt;
    const qsizetype textSize = sealed.size() - kTagBytes;
    // A separate copy, since the control call that sets the tag takes a non-const pointer.
    QByteArray tag = sealed.right(kTagBytes);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    int written = 0;
    if (!aad.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &written, bytes(aad), int(aad.size())) != 1)
        return std::nullopt;
    QByteArray out(textSize, '\0');
    int total = 0;
    if (textSize > 0) {
        // The text written here is not yet authenticated, so it must not leave this function
        // before the final call succeeds.
        if (EVP_DecryptUpdate(ctx.get(), bytes(out), &written, bytes(sealed), int(textSize)) != 1)
            return std::nullopt;
        total = written;
    }
    // The expected tag has to be in place before the final call, which compares it with the one
    // computed from the data.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kTagBytes, tag.data()) != 1)
        return std::nullopt;
    // The final call is made for its verdict on the tag. It adds no text with this cipher, so its
    // output goes to a scratch buffer and total stays as it is.
    unsigned char rest[16];
    if (EVP_DecryptFinal_ex(ctx.get(), rest, &written) != 1)
        return std::nullopt;
    out.truncate(total);
    return out;
}

// Turns the recipient key's text form into the raw bytes that sealPayload takes.
std::optional<QByteArray> recipientKeyFromText(const QByteArray &base64Text)
{
    const auto raw = strictBase64(base64Text);
    if (!raw || raw->size() != kKeyBytes)
        return std::nullopt;
    // A value OpenSSL cannot take as a key counts as no key.
    if (!publicKeyFrom(*raw))
        return std::nullopt;
    return raw;
}

std::optional<SealedEnvelope> sealPayload(const QByteArray &payload, const QByteArray &recipientKey,
                                          const QByteArray &salt)
{
    const auto ephemeral = generateKeyPair();
    if (!ephemeral)
        return std::nullopt;
    const auto secret = x25519(ephemeral->privateKey, recipientKey);
    if (!secret)
        return std::nullopt;
    // Both public keys go into the derivation, the ephemeral one first. openEnvelope joins them in
    // the same order; swapping them on one side gives another key, and the tag check fails.
    const auto key = hkdfSha256(*secret, salt, ephemeral->publicKey + recipientKey, kKeyBytes);
    const auto nonce = randomBytes(kNonceBytes);
    if (!key || !nonce)
        return std::nullopt;
    const auto sealed = chachaPolySeal(*key, *nonce, payload);
    if (!sealed)
        return std::nullopt;
    SealedEnvelope envelope;
    envelope.epk = QString::fromLatin1(ephemeral->publicKey.toBase64());
    // The nonce is not secret and travels in front, so the box is nonce, ciphertext, tag. A
    // 100-byte payload makes kNonceBytes + 100 + kTagBytes bytes before base64.
    envelope.box = QString::fromLatin1((*nonce + *sealed).toBase64());
    return envelope;
}

std::optional<QByteArray> openEnvelope(const QJsonObject &envelope, const KeyPair &recipient,
                                       const QByteArray &salt)
{
    // A missing or non-numeric version reads as 0 and is refused too.
    if (envelope.value(QStringLiteral("v")).toInt() != 1)
        return std::nullopt;
    // A missing field becomes empty text and decodes to no bytes: the box then fails the size test
    // below, and the key fails inside x25519. Characters outside Latin-1 become question marks,
    // which strict decoding rejects.
    const auto epk = strictBase64(envelope.value(QStringLiteral("epk")).toString().toLatin1());
    const auto box = strictBase64(envelope.value(QStringLiteral("box")).toString().toLatin1());
    // Equality is allowed because an empty payload seals to exactly a nonce and a tag.
    if (!epk || !box || box->size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const auto secret = x25519(recipient.privateKey, *epk);
    if (!secret)
        return std::nullopt;
    // recipient.publicKey must belong to recipient.privateKey: the secret uses only the private
    // half, but a mismatched public half changes the derived key and opening fails.
    const auto key = hkdfSha256(*secret, salt, *epk + recipient.publicKey, kKeyBytes);
    if (!key)
        return std::nullopt;
    // The rest after the nonce still carries the tag at its end, as chachaPolyOpen expects. A
    // wrong salt or an altered box shows up here as a failed tag.
    return chachaPolyOpen(*key, box->left(kNonceBytes), box->mid(kNonceBytes));
}

} // namespace ReportSealing

} // namespace orvel
