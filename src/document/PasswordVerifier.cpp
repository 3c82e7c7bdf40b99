/*
 * Turns passwords into verifiers, checks typed answers against them and translates the 32-byte
 * password field of a document. A field is first parsed into one of its forms, and matching and
 * renewal then go by that form. A verifier is the base64 text of a random salt followed by an
 * Argon2id hash of the password.
 */
#include "document/PasswordVerifier.h"

#include "document/AnsiText.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// Salt and hash make 24 bytes, which base64 turns into exactly 32 characters without padding, the
// size of the field.
constexpr int kSaltSize = 8;
constexpr int kHashSize = 16;
// Both limits feed into the hash and are not stored with it, so changing either makes existing
// verifiers stop matching.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = size_t(64) * 1024 * 1024;

bool SodiumReady()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes a byte buffer when it goes out of scope.
struct TWipe {
    QByteArray& Bytes;
    ~TWipe()
    {
        if (!Bytes.isEmpty())
            sodium_memzero(Bytes.data(), size_t(Bytes.size()));
    }
};

// The password is lower-cased first, so "Secret" and "secret" give the same hash. Argon2 needs a
// 16-byte salt, hence the 8 stored bytes are stretched with a generic hash.
bool ComputeHash(const unsigned char* salt8, const QString& password, unsigned char* hash16)
{
    if (!SodiumReady())
        return false;
    QByteArray bytes = password.toLower().toUtf8();
    TWipe wipeBytes{bytes};
    unsigned char argonSalt[crypto_pwhash_SALTBYTES];
    static_assert(crypto_pwhash_SALTBYTES == 16, "the salt derivation gives 16 bytes");
    if (crypto_generichash(argonSalt, sizeof argonSalt, salt8, kSaltSize, nullptr, 0) != 0)
        return false;
    const int r = crypto_pwhash(hash16, kHashSize, bytes.constData(), (unsigned long long)bytes.size(), argonSalt,
                                kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(argonSalt, sizeof argonSalt);
    return r == 0;
}

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

bool IsVerifierForm(const QByteArray& bytes)
{
    if (bytes.size() != PasswordFieldSize)
        return false;
    for (char c : bytes)
        if (!IsBase64Char(c))
            return false;
    return true;
}

// The salt is random, so two calls with the same password give different verifiers. Throws when
// libsodium fails.
QByteArray MakePasswordVerifier(const QString& password)
{
    if (!SodiumReady())
        throw std::runtime_error("libsodium cannot be initialised");
    unsigned char raw[kSaltSize + kHashSize];
    randombytes_buf(raw, kSaltSize);
    if (!ComputeHash(raw, password, raw + kSaltSize)) {
        sodium_memzero(raw, sizeof raw);
        throw std::runtime_error("the password hash failed");
    }
    const QByteArray out = QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toBase64();
    sodium_memzero(raw, sizeof raw);
    return out;
}

// Hashes the typed text with the salt from the verifier's first 8 bytes and compares the result
// with the other 16. An empty answer never matches.
bool PasswordMatches(const QByteArray& verifier, const QString& typed)
{
    if (typed.isEmpty() || !IsVerifierForm(verifier))
        return false;
    const QByteArray raw = QByteArray::fromBase64(verifier);
    if (raw.size() != kSaltSize + kHashSize)
        return false;
    unsigned char hash[kHashSize];
    const auto* salt = reinterpret_cast<const unsigned char*>(raw.constData());
    const bool ok = ComputeHash(salt, typed, hash) && sodium_memcmp(hash, salt + kSaltSize, kHashSize) == 0;
    sodium_memzero(hash, sizeof hash);
    return ok;
}

// The position of the first 0xFF byte decides the form: at the start there is no password, further
// on the bytes before it are a complemented password. Base64 text cannot contain 0xFF, so a
// verifier is never mistaken for either.
TPasswordField ParsePasswordField(const QByteArray& field)
{
    TPasswordField out;
    if (field.size() != PasswordFieldSize) {
        out.Form = TPasswordForm::Invalid;
        return out;
    }
    const auto byte = [&](int i) { return static_cast<unsigned char>(field.at(i)); };
    if (byte(0) == 0xFF) {
        out.Form = TPasswordForm::None;
        return out;
    }
    const qsizetype end = field.indexOf('\xFF');
    if (end > 0) {
        out.Form = TPasswordForm::Complemented;
        // Each byte is subtracted from 255, so 158 gives 97, the letter "a".
        for (qsizetype i = 0; i < end; ++i)
            out.Legacy.append(char(255 - byte(int(i))));
        return out;
    }
    if (IsVerifierForm(field)) {
        out.Form = TPasswordForm::Verifier;
        out.Verifier = field;
        return out;
    }
    out.Form = TPasswordForm::Invalid;
    return out;
}

// A non-empty verifier is passed through unchecked; WriteDocument tests its form beforehand.
QByteArray MakePasswordField(const QByteArray& verifier)
{
    if (verifier.isEmpty())
        return QByteArray(PasswordFieldSize, '\xFF');
    return verifier;
}

bool PasswordFieldMatches(const TPasswordField& field, const QString& answer)
{
    switch (field.Form) {
    case TPasswordForm::None:
        return true;
    case TPasswordForm::Complemented: {
        if (answer.isEmpty())
            return false;
        QByteArray typed = StringToAnsi(answer);
        TWipe wipe{typed};
        // Sizes are compared first so that the memory compare stays inside both buffers. Unlike a
        // verifier, this form is case-sensitive.
        return typed.size() == field.Legacy.size() &&
               sodium_memcmp(typed.constData(), field.Legacy.constData(), size_t(typed.size())) == 0;
    }
    case TPasswordForm::Verifier:
        return PasswordMatches(field.Verifier, answer);
    case TPasswordForm::Invalid:
        break;
    }
    return false;
}

// Expects an answer that has already matched, because a complemented field gets a new verifier
// computed from it.
QByteArray VerifierAfterOpening(const TPasswordField& field, const QString& answer)
{
    switch (field.Form) {
    case TPasswordForm::Verifier: return field.Verifier;
    case TPasswordForm::Complemented: return MakePasswordVerifier(answer);
    default: return {};
    }
}
