#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace plumloft {

class RunLoop;

struct Notification {
    QString name;
    QVariantMap userInfo;
    // The poster, compared by identity only; null when the poster did not name itself.
    const void* object = nullptr;
};

// Posted (no object) each time the application becomes active: views re-read what may have changed while the user
// was in another application (a setting of the desktop, say).
inline constexpr char kApplicationBecameActiveNotification[] = "applicationBecameActive";

// Removes its observer when destroyed. After `reset` returns, the observer is not called again, except for a
// delivery already running on another thread.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&&) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept {
        if (this != &other) {
            reset();
            entry_ = std::move(other.entry_);
        }
        return *this;
    }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }
    void reset();

private:
    friend class NotificationCenter;
    struct Entry;
    explicit ObserverToken(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<Entry> entry_;
};

// Named in-process notifications with a user-info map. Delivery is synchronous on the poster's thread, or
// posted to the run loop an observer names.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The default center of the process.
    static NotificationCenter& defaultCenter();

    // `deliverOn` null: called synchronously by `post`. Otherwise posted to that loop.
    [[nodiscard]] ObserverToken addObserver(const QString& name, Handler handler, RunLoop* deliverOn = nullptr);
    void post(const QString& name, const QVariantMap& userInfo = {}, const void* object = nullptr);
    void post(const Notification& notification);

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

}  // namespace plumloft
