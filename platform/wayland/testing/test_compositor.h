#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <thread>

struct wl_display;

namespace plumloft::testing {

// A minimal Wayland server of the test's own, on a thread of its own (a client's blocking round trip on the test's
// thread must find it answering), listening in a private runtime directory. It offers only the globals a test
// creates with `run`; what those globals do is the test's server-side code. Destroying it, or `stop`, closes every
// client's connection as a compositor that quits does.
class TestCompositor {
public:
    // Points $XDG_RUNTIME_DIR at a fresh directory (the client library looks for the socket there) and starts.
    TestCompositor();
    ~TestCompositor();
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    bool isRunning() const { return thread_.joinable(); }
    QByteArray socketName() const { return socketName_; }
    QString runtimeDirectory() const { return runtime_.path(); }

    // Runs `work` on the server thread with its display, waits for it, then sends what it queued to the clients.
    void run(const std::function<void(wl_display*)>& work);
    // Quits: every client sees its connection closed.
    void stop();

private:
    struct Shared;
    QTemporaryDir runtime_;
    QByteArray socketName_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace plumloft::testing
