/*
 * Owns the single MciDevice of the process and forwards calls to it. The instance is built on
 * first use, and its constructor registers a Qt post routine that closes the device when the
 * application object is destroyed.
 */
#include <QCoreApplication>

#include "mci.h"
#include "mci_device.h"
#include "platform/toolkit/services.h"

namespace zelmor::media {

namespace {

MciSystem* living = nullptr;

// Shuts the engine down while the application still exists.
void closeAtExit() {
    if (living) living->close();
}

}  // namespace

MciSystem& MciSystem::instance() {
    static MciSystem system;
    return system;
}

MciSystem::MciSystem() : device_(std::make_unique<MciDevice>()) {
    living = this;
    qAddPostRoutine(closeAtExit);
}

MciSystem::~MciSystem() {
    // Both steps keep closeAtExit() from reaching a destroyed instance if the application object
    // outlives this static.
    living = nullptr;
    qRemovePostRoutine(closeAtExit);
}

void MciSystem::setEngineFactory(std::function<std::unique_ptr<MediaEngine>()> factory) {
    device_->setEngineFactory(std::move(factory));
}

void MciSystem::setMessageService(toolkit::MessageService* service) { device_->messages = service; }

toolkit::MessageService* MciSystem::messageService() const {
    // A service set by the caller wins; otherwise the toolkit's own is used, so the result is not
    // null.
    return device_->messages ? device_->messages : &toolkit::messages();
}

const QStringList& MciSystem::log() const { return device_->log(); }

void MciSystem::clearLog() { device_->clearLog(); }

MediaEngine* MciSystem::engine() { return device_->engine(); }

bool MciSystem::isOpen() const { return device_->isOpen(); }

QString MciSystem::alias() const { return device_->alias(); }

void MciSystem::close() { device_->close(); }

MciDevice& MciSystem::device() { return *device_; }

}  // namespace zelmor::media
