#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// PlumLoft's browser extension as the one file Firefox installs for good (an .xpi: a zip of the extension's
// files at its root). It is not signed: Firefox ESR takes it once its "xpinstall.signatures.required" preference is
// off; other Firefox builds refuse it and load the folder only until they restart.
namespace FirefoxExtensionPackage {

inline constexpr char kFileName[] = "plumloft-blocker.xpi";
// The preference page that turns the signature check off, filtered to that one preference.
inline constexpr char kSignaturePreferencePage[] = "about:config?filter=xpinstall.signatures.required";

// Packs the extension's files in `folder` (its scripts, pages, styles and manifest; nothing else) into
// `outputDirectory`/plumloft-blocker.xpi, replacing an older one whole; the package's path. None, with the reason
// in `error`, when the folder holds no manifest or the package cannot be written (an older package is then kept).
std::optional<QString> make(const QString& folder, const QString& outputDirectory, QString* error = nullptr);

// Where PlumLoft keeps the package it made for this user: <data home>/PlumLoft.
QString defaultDirectory();

}  // namespace FirefoxExtensionPackage
}  // namespace plumloft
