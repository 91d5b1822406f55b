#pragma once
// A control panel on the real device: FFmpeg engine on a manual clock (no audio device),
// scripted message boxes, generated videos. The clock only moves inside advanceUntil(), so a
// play reaches its end after a known amount of video time, whatever the machine's speed.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "core/frm_control.h"
#include "platform/media/media_engine.h"
#include "scripted_services.h"
#include "test_video.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zelmor::test {

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A generated video of `frames` frames at 15 frames per second, 160 x 120 pixels.
    static QString video(int frames, int rateNum = 15);
    // Appends the paths to the list (no selection).
    void add(const QStringList& paths);
    // Selects the entry (the list's selection handler runs and opens the first selected).
    void select(int position);

    // Commands the device received since the last clearLog(), in order.
    QStringList log() const;
    void clearLog();
    // True when `expected` occur in the log in this order (other commands may lie between).
    ::testing::AssertionResult logHasInOrder(const QStringList& expected) const;
    int logCount(const QString& prefix) const;

    // Moves the video clock in small steps, delivering the device's events and status
    // updates, until pred() holds or `limit` of video time has passed.
    bool advanceUntil(const std::function<bool()>& pred,
                      std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Delivers the events already queued for the UI thread.
    static void drain();

    bool playing() const;
    int position() const;
    int surfaceFrame() const;  // frame index read from the active display's surface, -1 none

    std::shared_ptr<media::ManualClock> clock;
    ScriptedMessages messages;
    std::unique_ptr<frmControl> panel;
};

}  // namespace zelmor::test
