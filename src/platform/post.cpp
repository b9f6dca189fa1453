/*
 * Queues the callable on the application object, whose thread's event loop runs it.
 */
#include "platform/post.h"

#include <QCoreApplication>

namespace halvane {

void PostToMainThread(std::function<void()> f) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

}  // namespace halvane
