/*
 * Checks the sealing of report payloads from the primitives up. X25519, HKDF-SHA256 and
 * ChaCha20-Poly1305 are first held against the RFC test vectors, then the envelope built from them
 * is opened both through openEnvelope() and step by step by hand. Sealing makes a fresh key pair,
 * derives a key from the shared secret, the salt and both public keys, and sends the fresh public
 * key as epk next to the encrypted box. Both ends therefore have to use the same salt and the same
 * order of the keys.
 */
#include "web/report_sealing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel;

namespace orvel::ReportSealing {
namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

const QByteArray kSalt = QByteArrayLiteral("orvel-test-salt");

TEST(ReportSealingTest, X25519MatchesRfc7748)
{
    const QByteArray alicePrivate = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray alicePublic = hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const QByteArray bobPrivate = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const QByteArray bobPublic = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(publicKeyOf(alicePrivate), alicePublic);
    EXPECT_EQ(publicKeyOf(bobPrivate), bobPublic);
    // Each side combines its own private key with the other's public key and must reach the same
    // secret.
    EXPECT_EQ(x25519(alicePrivate, bobPublic), shared);
    EXPECT_EQ(x25519(bobPrivate, alicePublic), shared);
    // A low-order point gives the all-zero secret, which is refused.
    EXPECT_FALSE(x25519(alicePrivate, QByteArray(32, '\0')));
    // A key of 31 bytes is refused, not padded.
    EXPECT_FALSE(x25519(alicePrivate, alicePublic.left(31)));
}

TEST(ReportSealingTest, HkdfMatchesRfc5869CaseOne)
{
    // The arguments are input key, salt, info and output length, in that order; swapping the first
    // two would still compile but give other bytes.
    const auto okm = hkdfSha256(QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"),
                                hex("f0f1f2f3f4f5f6f7f8f9"), 42);
    EXPECT_EQ(okm, hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
}

TEST(ReportSealingTest, ChaChaPolyMatchesRfc8439)
{
    const QByteArray plaintext = QByteArrayLiteral(
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
        "future, sunscreen would be it.");
    const QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
    const QByteArray key = hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const QByteArray nonce = hex("070000004041424344454647");
    // The sealed form is the ciphertext with the 16-byte tag appended, and chachaPolyOpen()
    // expects them joined that way.
    const QByteArray expected =
        hex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
            "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
            "3ff4def08e4b7a9de576d26586cec64b6116") +
        hex("1ae10b594f09e26a7e902ecbd0600691");
    EXPECT_EQ(chachaPolySeal(key, nonce, plaintext, aad), expected);
    EXPECT_EQ(chachaPolyOpen(key, nonce, expected, aad), plaintext);
    QByteArray tampered = expected;
    tampered[5] = char(tampered[5] ^ 1);
    EXPECT_FALSE(chachaPolyOpen(key, nonce, tampered, aad));
}

TEST(ReportSealingTest, EnvelopeOpensWithTheRecipientsKeyOnly)
{
    const KeyPair recipient = *generateKeyPair();
    const QByteArray payload = QByteArrayLiteral("crash report text");
    const auto envelope = sealPayload(payload, recipient.publicKey, kSalt);
    ASSERT_TRUE(envelope);
    const QJsonObject json = envelope->toJson();
    // QJsonObject returns its keys sorted, so this order says nothing about the order of writing.
    EXPECT_EQ(json.keys(), (QStringList{"box", "epk", "v"}));
    EXPECT_EQ(json.value("v").toInt(), 1);
    EXPECT_EQ(openEnvelope(json, recipient, kSalt), payload);

    // By hand, as the service does: a changed box byte or the info in the
    // other order does not open.
    const QByteArray epk = QByteArray::fromBase64(envelope->epk.toLatin1());
    const QByteArray box = QByteArray::fromBase64(envelope->box.toLatin1());
    const QByteArray secret = *x25519(recipient.privateKey, epk);
    const auto open = [&](const QByteArray &info, const QByteArray &b) {
        const QByteArray key = *hkdfSha256(secret, kSalt, info, 32);
        // The box starts with the 12-byte nonce; the rest is ciphertext and tag.
        return chachaPolyOpen(key, b.left(12), b.mid(12));
    };
    EXPECT_EQ(open(epk + recipient.publicKey, box), payload);
    EXPECT_FALSE(open(recipient.publicKey + epk, box));
    // For the 17-byte payload the box has 12 + 17 + 16 = 45 bytes: index 0 lies in the nonce, 12
    // in the ciphertext and 44 in the tag.
    for (int at : {0, 12, int(box.size()) - 1}) {
        QByteArray changed = box;
        changed[at] = char(changed[at] ^ 0x40);
        EXPECT_FALSE(open(epk + recipient.publicKey, changed)) << at;
    }
    const KeyPair other = *generateKeyPair();
    EXPECT_FALSE(openEnvelope(json, other, kSalt));
    EXPECT_FALSE(openEnvelope(json, recipient, QByteArrayLiteral("another-salt!!!")));
}

TEST(ReportSealingTest, SizesAndFreshValues)
{
    const KeyPair recipient = *generateKeyPair();
    for (int n : {0, 1, 2, 3, 100}) {
        const auto envelope = sealPayload(QByteArray(n, 'x'), recipient.publicKey, kSalt);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->epk.size(), 44);
        EXPECT_EQ(QByteArray::fromBase64(envelope->epk.toLatin1()).size(), 32);
        // 28 is nonce plus tag. For n = 3, 31 bytes need 11 groups of three, hence 44 characters;
        // n from 0 to 2 runs through the three padding cases.
        EXPECT_EQ(envelope->box.size(), 4 * int(std::ceil((28 + n) / 3.0))) << n;
        EXPECT_FALSE(envelope->box.contains(QLatin1Char('\n')));
    }
    const auto a = sealPayload("same", recipient.publicKey, kSalt);
    const auto b = sealPayload("same", recipient.publicKey, kSalt);
    // Equal payloads must differ in both fields, since each sealing uses a key pair of its own.
    EXPECT_NE(a->epk, b->epk);
    EXPECT_NE(a->box, b->box);
}

TEST(ReportSealingTest, RecipientKeyText)
{
    const KeyPair recipient = *generateKeyPair();
    EXPECT_EQ(recipientKeyFromText(recipient.publicKey.toBase64()), recipient.publicKey);
    EXPECT_FALSE(recipientKeyFromText(""));                               // not supplied yet
    EXPECT_FALSE(recipientKeyFromText(recipient.publicKey.left(31).toBase64())); // 31 bytes
    EXPECT_FALSE(recipientKeyFromText("not base64 at all!"));
}

} // namespace
} // namespace orvel::ReportSealing
