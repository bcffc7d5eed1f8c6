#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// The machine's model: the DMI product name (e.g. "ThinkPad X1 Carbon Gen 9"), none when it cannot be read.
std::optional<QString> hardwareModel(const QString& dmiProductNameFile = QStringLiteral("/sys/class/dmi/id/product_name"));

// The system's name and version from os-release ("Debian GNU/Linux 12"), else the kernel's version.
QString osVersionString(const QString& osReleaseFile = QStringLiteral("/etc/os-release"));

// "v<version> (<build>) • <os> • Direct"; a missing version or build is written "?".
QString makeSystemInfo(const QString& version, const QString& build, const QString& os);

}  // namespace plumloft
