#pragma once

#include <QString>
#include <QVariant>

namespace plumloft {

class Defaults;

// What the user made is never lost to a document that no longer reads: before anything can write over it, it
// is kept under a dated name, "<name>.unreadable-yyyyMMdd-HHmmss" in the current calendar, with "-2", "-3" …
// on a clash. The caller logs what happened; these routines only keep.

// Renames the file at `path` to its dated name in the same folder. The new path, or empty when the rename failed.
// `why` replaces "unreadable" in the name for a file set aside for another reason ("<name>.<why>-yyyyMMdd-…").
QString keepFileAside(const QString& path, const QString& why = QStringLiteral("unreadable"));

// Copies `value`, read from `key` of `suite`, to the dated key "<key>.unreadable-…" beside it; a dated key of
// that key that already holds the same value is reused, so the same unreadable value found again on a later
// start does not pile up copies. The backup key, or empty when the value could not be stored.
QString keepValueAside(Defaults& suite, const QString& key, const QVariant& value);

}  // namespace plumloft
