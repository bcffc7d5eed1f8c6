#include "platform/foundation/qt_run_loop.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "platform/foundation/clock.h"

namespace plumloft {
namespace {
int toMilliseconds(TimeInterval seconds) {
    if (!(seconds > 0)) {
        return 0;
    }
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2.0e9));
}
}  // namespace

QtRunLoop::QtRunLoop() : context_(std::make_unique<QObject>()) {}

QtRunLoop::~QtRunLoop() = default;

void QtRunLoop::post(Task task) {
    QMetaObject::invokeMethod(context_.get(), std::move(task), Qt::QueuedConnection);
}

void QtRunLoop::postAfter(TimeInterval delay, Task task) {
    QObject* context = context_.get();
    const int ms = toMilliseconds(delay);
    QMetaObject::invokeMethod(
        context,
        [context, ms, task = std::move(task)]() mutable { QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(task)); },
        Qt::QueuedConnection);
}

TimerHandle QtRunLoop::scheduleOnce(TimeInterval delay, Task task) {
    return startTimer(delay, std::move(task), false);
}

TimerHandle QtRunLoop::scheduleRepeating(TimeInterval interval, Task task) {
    return startTimer(interval, std::move(task), true);
}

TimerHandle QtRunLoop::startTimer(TimeInterval interval, Task task, bool repeats) {
    auto token = std::make_shared<internal::TimerToken>();
    token->repeats = repeats;
    auto* timer = new QTimer(context_.get());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeats);
    timer->setInterval(toMilliseconds(interval));
    QPointer<QTimer> guard(timer);
    std::weak_ptr<internal::TimerToken> weak = token;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, weak, repeats, task = std::move(task)]() {
        auto strong = weak.lock();
        if (!strong || strong->cancelled) {
            timer->deleteLater();
            return;
        }
        if (!repeats) {
            strong->finished = true;
            strong->onCancel = nullptr;
            timer->deleteLater();
        }
        // Copy: the callback may cancel its own timer, which releases the lambda.
        Task run = task;
        run();
    });
    token->onCancel = [guard]() {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    timer->start();
    return TimerHandle(std::move(token));
}

bool QtRunLoop::isLoopThread() const {
    return QThread::currentThread() == context_->thread();
}

Clock& QtRunLoop::clock() {
    return Clock::current();
}

}  // namespace plumloft
