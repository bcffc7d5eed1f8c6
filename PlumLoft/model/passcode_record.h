#pragma once

#include <QString>

namespace plumloft {

// The stored form of the settings passcode: never the digits, only a salted slow hash of them.
//
// A record reads "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in base64): PBKDF2-HMAC-SHA256
// over the passcode's UTF-8 bytes with a fresh random 16-byte salt and a 32-byte digest. The iteration count
// travels in the record so that a later, higher count still verifies old records. Digests are compared in
// constant time. A four-digit passcode stays guessable by anyone who can read the record and spend the time;
// the hash keeps the digits out of the settings file, backups and bug reports.
namespace PasscodeRecord {

inline constexpr int kIterations = 600000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kDigestBytes = 32;

// A new record for `passcode` with a fresh salt. Fewer iterations only for sample data that protects nothing.
QString make(const QString& passcode, int iterations = kIterations);
// Whether `record` is a well-formed record.
bool isRecord(const QString& record);
// Whether `passcode` hashes to the record's digest with its salt; false for anything that is not a record.
bool matches(const QString& record, const QString& passcode);
// A passcode an earlier version stored in the clear, whatever its length: any text but the empty one and records
// (a record always holds a '$', which no passcode field ever took).
bool isLegacyPlainPasscode(const QString& stored);

}  // namespace PasscodeRecord
}  // namespace plumloft
