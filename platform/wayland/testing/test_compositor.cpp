#include "platform/wayland/testing/test_compositor.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server-core.h>

#include <future>
#include <mutex>
#include <vector>

namespace plumloft::testing {

struct TestCompositor::Shared {
    wl_display* display = nullptr;
    wl_event_source* wake = nullptr;
    int wakeFd = -1;
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

TestCompositor::TestCompositor() : shared_(std::make_shared<Shared>()) {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    shared_->display = wl_display_create();
    const char* name = wl_display_add_socket_auto(shared_->display);
    if (!name) {
        wl_display_destroy(shared_->display);
        shared_->display = nullptr;
        return;
    }
    socketName_ = name;
    shared_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    shared_->wake = wl_event_loop_add_fd(
        wl_display_get_event_loop(shared_->display), shared_->wakeFd, WL_EVENT_READABLE,
        [](int fd, uint32_t, void* data) {
            auto* shared = static_cast<Shared*>(data);
            eventfd_t ignored = 0;
            eventfd_read(fd, &ignored);
            std::vector<std::function<void()>> work;
            {
                std::lock_guard lock(shared->mutex);
                work.swap(shared->pending);
            }
            for (auto& item : work) {
                item();
            }
            wl_display_flush_clients(shared->display);
            return 0;
        },
        shared_.get());
    thread_ = std::thread([shared = shared_] { wl_display_run(shared->display); });
}

TestCompositor::~TestCompositor() {
    stop();
}

void TestCompositor::run(const std::function<void(wl_display*)>& work) {
    if (!isRunning()) {
        return;
    }
    std::promise<void> finished;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.push_back([&] {
            work(shared_->display);
            finished.set_value();
        });
    }
    eventfd_write(shared_->wakeFd, 1);
    finished.get_future().wait();
}

void TestCompositor::stop() {
    if (!isRunning()) {
        return;
    }
    run([](wl_display* display) { wl_display_terminate(display); });
    thread_.join();
    // Closing the clients first: destroying the display alone leaves their sockets open.
    wl_display_destroy_clients(shared_->display);
    wl_event_source_remove(shared_->wake);
    wl_display_destroy(shared_->display);
    shared_->display = nullptr;
    close(shared_->wakeFd);
}

}  // namespace plumloft::testing
