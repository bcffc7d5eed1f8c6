#include "platform/foundation/notification_center.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace plumloft {

struct ObserverToken::Entry {
    QString name;
    NotificationCenter::Handler handler;
    RunLoop* deliverOn = nullptr;
    std::atomic<bool> alive{true};
    std::function<void(Entry*)> remove;
};

void ObserverToken::reset() {
    if (!entry_) {
        return;
    }
    auto entry = std::move(entry_);
    entry->alive = false;
    if (entry->remove) {
        entry->remove(entry.get());
    }
}

// Outlives the center while tokens still point at it.
struct NotificationCenter::Registry {
    std::mutex mutex;
    std::unordered_map<QString, std::vector<std::shared_ptr<ObserverToken::Entry>>> observers;
};

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const QString& name, Handler handler, RunLoop* deliverOn) {
    auto entry = std::make_shared<ObserverToken::Entry>();
    entry->name = name;
    entry->handler = std::move(handler);
    entry->deliverOn = deliverOn;
    std::weak_ptr<Registry> weak = registry_;
    entry->remove = [weak](ObserverToken::Entry* removed) {
        auto registry = weak.lock();
        if (!registry) {
            return;
        }
        std::lock_guard lock(registry->mutex);
        auto it = registry->observers.find(removed->name);
        if (it == registry->observers.end()) {
            return;
        }
        auto& list = it->second;
        std::erase_if(list, [removed](const auto& candidate) { return candidate.get() == removed; });
        if (list.empty()) {
            registry->observers.erase(it);
        }
    };
    {
        std::lock_guard lock(registry_->mutex);
        registry_->observers[name].push_back(entry);
    }
    return ObserverToken(std::move(entry));
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, const void* object) {
    post(Notification{name, userInfo, object});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<ObserverToken::Entry>> targets;
    {
        std::lock_guard lock(registry_->mutex);
        auto it = registry_->observers.find(notification.name);
        if (it == registry_->observers.end()) {
            return;
        }
        targets = it->second;
    }
    for (const auto& entry : targets) {
        if (!entry->alive) {
            continue;
        }
        if (entry->deliverOn) {
            entry->deliverOn->post([entry, notification] {
                if (entry->alive) {
                    entry->handler(notification);
                }
            });
        } else {
            entry->handler(notification);
        }
    }
}

}  // namespace plumloft
