#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace plumloft {

// Whole-file access for phone-side stores, so that a test can substitute files in memory. Paths are absolute
// file paths. Failures are handed back with the platform's message; nothing is logged here.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The whole file; absent (with `error` set) when it cannot be read.
    virtual std::optional<QByteArray> contents(const QString& path, QString* error = nullptr) const = 0;
    // Replaces the file atomically: a reader sees the old or the new bytes, never a part. Creates no folder.
    virtual bool write(const QByteArray& bytes, const QString& path, QString* error = nullptr) = 0;
    // Deletes the file or folder at `path`; removing what is not there fails.
    virtual bool removeItem(const QString& path, QString* error = nullptr) = 0;
    // True for a file or a folder.
    virtual bool fileExists(const QString& path) const = 0;
};

// The real file system: reads in one piece, writes atomically (a temporary file renamed over the
// target). Holds no state; usable from any thread.
class SystemFileSystem final : public FileSystem {
public:
    std::optional<QByteArray> contents(const QString& path, QString* error = nullptr) const override;
    bool write(const QByteArray& bytes, const QString& path, QString* error = nullptr) override;
    bool removeItem(const QString& path, QString* error = nullptr) override;
    bool fileExists(const QString& path) const override;
};

}  // namespace plumloft
