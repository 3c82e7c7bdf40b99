#pragma once
// The document password field and its salted verifier. The password only guards opening a
// document in this program; the file itself is not encrypted.
//
// Verifier: 8 random salt bytes + the first 16 bytes of Argon2id (libsodium crypto_pwhash,
// opslimit 2, memlimit 64 MiB) over the UTF-8 of the lower-cased password, with the 16-byte
// BLAKE2b hash of the 8 stored salt bytes as Argon2's salt; the 24 bytes as 32 Base64 characters.
// These parameters are fixed for ever: the field has no room to name them.
#include <QByteArray>
#include <QString>

constexpr int PasswordFieldSize = 32;

// A new verifier for the password (a fresh salt each time); throws std::runtime_error when the
// hash cannot be computed (libsodium unusable, out of memory).
QByteArray MakePasswordVerifier(const QString& password);
// True when typed is the password the verifier was made from (letter case ignored). An empty
// answer never matches.
bool PasswordMatches(const QByteArray& verifier, const QString& typed);
// True for 32 characters of the standard Base64 alphabet, no padding.
bool IsVerifierForm(const QByteArray& bytes);

enum class TPasswordForm { None, Complemented, Verifier, Invalid };

struct TPasswordField {
    TPasswordForm Form = TPasswordForm::None;
    QByteArray Legacy;    // complemented form: the password's stored bytes, complement undone
    QByteArray Verifier;  // verifier form: the 32 characters
};

TPasswordField ParsePasswordField(const QByteArray& field);
// The 32 bytes written for a verifier: 0xFF throughout when it is empty.
QByteArray MakePasswordField(const QByteArray& verifier);
// Whether the answer opens a document with this field. The complemented form compares the
// answer's Windows-1252 bytes with the stored ones, byte for byte.
bool PasswordFieldMatches(const TPasswordField& field, const QString& answer);
// What the document keeps after a right answer: the complemented form turns into a verifier,
// so the next save writes the verifier form.
QByteArray VerifierAfterOpening(const TPasswordField& field, const QString& answer);
