#pragma once
// Runs a function on the thread of a QObject, later, from that thread's event loop: the queued
// call that carries work and events between the engine's threads.
//
// Qt hands a queued call over to the receiving thread under a QMutex, which Qt 6 builds on
// futexes that ThreadSanitizer cannot see. In a ThreadSanitizer build the hand-over passes
// through a std::mutex as well, so the sanitizer sees the order Qt guarantees (what the posting
// thread did before posting happens before the call) and checks everything else against it.
// Other builds post the call as it is.

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZELMOR_TSAN_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELMOR_TSAN_HANDOVER 1
#endif
#endif

namespace zelmor::media {

#ifdef ZELMOR_TSAN_HANDOVER
// Recursive: a call that Qt cannot post is destroyed at once, while its poster holds the lock.
inline std::recursive_mutex& queuedCallHandover() {
    static std::recursive_mutex handover;
    return handover;
}

// The posted function: it takes the lock before it runs, and before it is destroyed (which a
// thread that ends with calls still queued does without running them).
template <class F>
class HandedOver {
  public:
    explicit HandedOver(F function) : function_(std::move(function)) {}
    HandedOver(HandedOver&&) = default;
    ~HandedOver() { std::lock_guard handedOver(queuedCallHandover()); }
    void operator()() {
        { std::lock_guard handedOver(queuedCallHandover()); }
        function_();
    }

  private:
    F function_;
};
#endif

// Any thread. `function` runs on receiver's thread; receiver must outlive the call.
template <class F>
void postQueued(QObject* receiver, F&& function) {
#ifdef ZELMOR_TSAN_HANDOVER
    // Held while Qt builds and posts the call.
    std::lock_guard lock(queuedCallHandover());
    QMetaObject::invokeMethod(receiver, HandedOver<std::decay_t<F>>(std::forward<F>(function)),
                              Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(receiver, std::forward<F>(function), Qt::QueuedConnection);
#endif
}

// Orders two threads for ThreadSanitizer where Qt orders them with its own locks, such as the
// end of a QThread and the return of QThread::wait(): what a thread did before its call is seen
// to happen before what another thread does after a later call. Does nothing in other builds.
inline void markHandover() {
#ifdef ZELMOR_TSAN_HANDOVER
    std::lock_guard handedOver(queuedCallHandover());
#endif
}

}  // namespace zelmor::media
