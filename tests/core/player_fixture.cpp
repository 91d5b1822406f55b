/*
 * Runs a whole control panel inside a test and gives the tests handles to drive and observe it.
 * Setup installs an engine factory and a message service on the process-wide MCI system, then
 * builds the panel; teardown undoes this in reverse. Tests add and select files, move time through
 * the manual clock that the engine shares, and read results from the command log, the device's
 * mode and position, or the pixels of the displayed picture.
 */
#include "player_fixture.h"

#include <QCoreApplication>

#include "platform/media/mci.h"
#include "platform/media/video_surface.h"
#include "platform/toolkit/file_list.h"
#include "test_env.h"
#include "ui/display_window.h"

namespace zelmor::test {

void PlayerTest::SetUp() {
    clock = std::make_shared<media::ManualClock>();
    // The lambda holds its own shared pointer to the clock, so engines created later use the same
    // clock that the test advances.
    media::MciSystem::instance().setEngineFactory([c = clock] {
        media::EngineOptions options;
        options.clock = c;
        options.audio = false;
        return media::createFfmpegEngine(options);
    });
    media::MciSystem::instance().setMessageService(&messages);
    panel = std::make_unique<frmControl>();
    panel->onEndProgram = [] {};
    panel->show();
    panel->Form_Load();
    // Drops commands logged during startup, so a test's log begins with its own actions.
    clearLog();
}

void PlayerTest::TearDown() {
    panel->quitWithoutAsking();
    media::MciSystem::instance().close();
    panel.reset();
    drain();
    // The system outlives this fixture and was given the address of a member, so that pointer must
    // be cleared before the fixture is destroyed.
    media::MciSystem::instance().setMessageService(nullptr);
    media::MciSystem::instance().setEngineFactory(nullptr);
}

QString PlayerTest::video(int frames, int rateNum) {
    testvideo::VideoParams params;
    params.frames = frames;
    params.rateNum = rateNum;
    params.codec = testvideo::Codec::Mjpeg;
    return QString::fromStdString(testvideo::videoPath(params));
}

void PlayerTest::add(const QStringList& paths) {
    for (const QString& p : paths) panel->playlist().AddFileToList(p);
}

void PlayerTest::select(int position) {
    panel->playlist().widgets().lstFiles->setSelected(position, true);
}

QStringList PlayerTest::log() const { return media::MciSystem::instance().log(); }
void PlayerTest::clearLog() { media::MciSystem::instance().clearLog(); }

::testing::AssertionResult PlayerTest::logHasInOrder(const QStringList& expected) const {
    const QStringList got = log();
    int at = 0;
    for (const QString& want : expected) {
        while (at < got.size() && got[at] != want) ++at;
        if (at == got.size())
            return ::testing::AssertionFailure()
                   << "missing (in order) \"" << want.toStdString() << "\" in:\n"
                   << got.join('\n').toStdString();
        // Steps past the match so one entry cannot satisfy two expectations: {a, a} against a, b,
        // a matches entries 0 and 2.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

int PlayerTest::logCount(const QString& prefix) const {
    int n = 0;
    for (const QString& c : log()) n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

void PlayerTest::drain() {
    // Handling an event may post another; repeated rounds deliver such short chains, while the
    // fixed count keeps the loop finite.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool PlayerTest::advanceUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    std::chrono::milliseconds moved{0};
    // Each round lets the workers catch up (real time, bounded generously), then moves the
    // video clock by 10 ms.
    while (!pred()) {
        // The limit is checked before advancing, so a 500 ms limit gives up after 51 steps, at 510
        // ms.
        if (moved > limit) return false;
        waitFor([] { return false; }, 2ms);
        panel->transport().mciControl_StatusUpdate();
        // Checked again after the status update, so the clock does not move past the state that
        // satisfied the caller.
        if (pred()) return true;
        clock->advance(10ms);
        moved += 10ms;
    }
    return true;
}

bool PlayerTest::playing() const {
    return panel->transport().widgets().mciControl->mode() == media::kModePlay;
}
int PlayerTest::position() const { return panel->transport().widgets().mciControl->position(); }

int PlayerTest::surfaceFrame() const {
    auto* display = panel->display().ActiveDisplay();
    if (!display) return -1;
    media::VideoSurface* s = display->surface();
    if (s->picture().isNull()) return -1;
    return testvideo::readFrameIndex(s->picture());
}

}  // namespace zelmor::test
