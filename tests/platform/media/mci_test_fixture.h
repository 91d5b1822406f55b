#pragma once
// Common ground of the command-layer tests: the device runs on FakeEngine, message boxes are
// scripted, and the device is closed after each test.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "mci_fake_engine.h"
#include "platform/media/mci.h"
#include "scripted_services.h"

namespace zelmor::test {

inline const QString kFakePath = QStringLiteral("/videos/my clip.avi");
inline const QString kFakeAlias = QStringLiteral("\"/videos/my clip.avi\"");

class MciTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeEngine::nextScript = {};
        system().setEngineFactory([] { return std::make_unique<FakeEngine>(); });
        system().clearLog();
    }
    void TearDown() override {
        system().close();
        system().setEngineFactory(nullptr);
    }
    static media::MciSystem& system() { return media::MciSystem::instance(); }
    static FakeEngine& fake() { return *FakeEngine::current; }

    static void open(media::MciControl& control, const QString& path = kFakePath) {
        control.DeviceType = QStringLiteral("AVIVideo");
        control.FileName = path;
        control.setCommand(QStringLiteral("open"));
        ASSERT_EQ(control.error(), 0) << control.errorMessage().toStdString();
    }
    // Delivers every event already queued for the UI thread.
    static void drain() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    ScriptedMessages messages;
};

}  // namespace zelmor::test
