#pragma once

#include <map>
#include <mutex>
#include <set>

#include "shared-core/file_system.h"

namespace plumloft {

// Files in memory for tests: folders must be added before files can be written into them, and writes or
// reads of chosen paths can be made to fail.
class FakeFileSystem final : public FileSystem {
public:
    void addFolder(const QString& path) {
        std::lock_guard lock(mutex_);
        folders_.insert(path);
    }
    void failWrites(const QString& path) {
        std::lock_guard lock(mutex_);
        failingWrites_.insert(path);
    }
    void failReads(const QString& path) {
        std::lock_guard lock(mutex_);
        failingReads_.insert(path);
    }
    void put(const QString& path, const QByteArray& bytes) {
        std::lock_guard lock(mutex_);
        files_[path] = bytes;
    }
    std::map<QString, QByteArray> files() const {
        std::lock_guard lock(mutex_);
        return files_;
    }

    std::optional<QByteArray> contents(const QString& path, QString* error = nullptr) const override {
        std::lock_guard lock(mutex_);
        const auto it = files_.find(path);
        if (it == files_.end() || failingReads_.count(path)) {
            if (error) {
                *error = QStringLiteral("cannot read %1").arg(path);
            }
            return std::nullopt;
        }
        return it->second;
    }
    bool write(const QByteArray& bytes, const QString& path, QString* error = nullptr) override {
        std::lock_guard lock(mutex_);
        const QString folder = path.left(path.lastIndexOf(u'/'));
        if (!folders_.count(folder) || failingWrites_.count(path)) {
            if (error) {
                *error = QStringLiteral("cannot write %1").arg(path);
            }
            return false;
        }
        files_[path] = bytes;
        return true;
    }
    bool removeItem(const QString& path, QString* error = nullptr) override {
        std::lock_guard lock(mutex_);
        if (files_.erase(path) == 0 && folders_.erase(path) == 0) {
            if (error) {
                *error = QStringLiteral("%1 does not exist").arg(path);
            }
            return false;
        }
        return true;
    }
    bool fileExists(const QString& path) const override {
        std::lock_guard lock(mutex_);
        return files_.count(path) > 0 || folders_.count(path) > 0;
    }

private:
    mutable std::mutex mutex_;
    std::set<QString> folders_;
    std::set<QString> failingWrites_;
    std::set<QString> failingReads_;
    std::map<QString, QByteArray> files_;
};

}  // namespace plumloft
