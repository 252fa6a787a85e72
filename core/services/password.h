#pragma once
#include <QString>

// Operator passwords are kept as salted one-way hashes. The empty password
// of an operator who never set one is stored as an empty text, so that the
// login can still tell that operator apart.
namespace passwords {

// What a typed password becomes before it is verified or stored: trimmed
// and passed through the keep-star normalisation.
QString normalize(const QString& typed);

// The stored form of a normalised password ("" for the empty password).
QString hash(const QString& normalized);

// Whether a normalised password matches a stored value. A value that is not
// a hash (an older database holding it in clear) is compared as it stands.
bool matches(const QString& stored, const QString& normalized);

// True for a stored value that is still in clear and should be rehashed.
bool needsRehash(const QString& stored);

}  // namespace passwords
