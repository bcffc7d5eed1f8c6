#pragma once

// Raster images kept by key within a budget of bytes. Past the budget the least recently used go first, but
// never the one just added: it is about to be drawn, even when it alone is larger than the budget.

#include <QImage>
#include <list>
#include <unordered_map>
#include <utility>

namespace plumloft::viewkit {

template <typename Key, typename Hash = std::hash<Key>>
class RasterLru {
public:
    explicit RasterLru(qsizetype budget) : budget_(budget) {}
    RasterLru(const RasterLru&) = delete;
    RasterLru& operator=(const RasterLru&) = delete;

    // The image kept for `key`, now the most recently used; null when there is none.
    QImage find(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return {};
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }

    void insert(const Key& key, QImage image) {
        if (const auto found = index_.find(key); found != index_.end()) {
            bytes_ -= found->second->second.sizeInBytes();
            entries_.erase(found->second);
            index_.erase(found);
        }
        bytes_ += image.sizeInBytes();
        entries_.emplace_front(key, std::move(image));
        index_.emplace(key, entries_.begin());
        trim();
    }

    void setBudget(qsizetype bytes) {
        budget_ = bytes;
        trim();
    }
    void clear() {
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }
    qsizetype bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    void trim() {
        while (bytes_ > budget_ && entries_.size() > 1) {
            bytes_ -= entries_.back().second.sizeInBytes();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

    using Entry = std::pair<Key, QImage>;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    qsizetype budget_;
    qsizetype bytes_ = 0;
};

}  // namespace plumloft::viewkit
