#pragma once
// Transport and sound: the media control and its buttons, the stepping timers, the Sequence
// and Loop switches, sound and volume, and the playback engine that plays the marked range
// (device play, or stepping play by the timers for seek play) and moves on at its end.
// It is the controls' controls::Playback. Every handler runs synchronously inside its
// caller; frames are display indexes, intervals milliseconds, volumes 0 .. 1000.
// UI thread only.

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

#include "controls/open_video.h"
#include "controls/playback.h"

class QAction;
class QCheckBox;
class QSlider;
class QWidget;

namespace zelmor {

class PlayList;
class PositionMarks;
class RateControl;
class Records;
class StepControl;

namespace media {
class MciControl;
struct ShownFrame;
}  // namespace media
namespace toolkit {
class Timer;
}

struct TransportWidgets {
    media::MciControl* mciControl = nullptr;
    QCheckBox* chkSound = nullptr;
    QSlider* sldVolume = nullptr;  // 0 .. 1000
    QAction* mnuSequenceFiles = nullptr;
    QAction* mnuLoopFiles = nullptr;
    // Stepping timers: the interval in ms is also the state (0 = off).
    toolkit::Timer* timPlay = nullptr;
    toolkit::Timer* timReversePlay = nullptr;
};

// The calls the transport makes into the pieces above it, set by the control panel.
struct TransportLinks {
    std::function<void()> OpenFile;  // opens the entry at CurrentIndex
    std::function<void()> UpdateStatusBar;
    std::function<QWidget*()> LoadDisplay;  // the windowed display, loaded if need be
};

class Transport : public controls::Playback {
  public:
    // `playlist`: the selection that sequencing moves through, and whose open entry it moves
    // on (setCurrentIndex).
    Transport(const TransportWidgets& widgets, Records& records, PlayList& playlist,
              TransportLinks links);

    // The controls the engine reads (the rate and step shown, the marked range). They call
    // back into the engine, so the panel builds the transport first and attaches them.
    void attach(const RateControl& rate, const StepControl& step, PositionMarks& marks);

    // controls::Playback
    bool isPlaying() override;
    bool isRunning() override;
    void PlayFile() override;
    void StopFile() override;
    void SeekFrame(int32_t framenum) override;
    void SetFrameRate() override;
    void FollowDevicePosition() override;
    void mciControl_PlayClick(bool& Cancel) override;
    void mciControl_PauseClick(bool& Cancel) override;
    bool devicePlaying() const override;
    int length() const override;
    int devicePosition() const override;
    void setDeviceStepSize(int frames) override;
    void pauseStatusUpdates() override;
    void resumeStatusUpdates() override;

    const OpenVideo& openVideo() const override { return video_; }
    // A resize halted a device play, which resumes once the window's size has settled.
    bool resumeAfterResize() const { return ResumeAfterResize; }

    // The device as the rest of the player uses it (controls/transport_device.cpp): only the
    // transport talks to the media control. Each runs its command at once; sizes are pixels,
    // frames display indexes.

    // Start-up, opening and closing (the panel's start-up, open-file and quit code, the play
    // list's and the display's close). The media control set up for the player: no
    // notification, not shareable, status updates every StatusInterval ms, positions in frames.
    void setUpDevice();
    // Closes the device, whatever it has open.
    void closeDevice();
    // CurrentAlias names `path`; the device is closed and opens `path` as an AVI video: ""
    // when it opened, else the message for the user (the file is missing, is no video, or
    // the device's own text), which names the file by CurrentAlias.
    QString openDevice(const QString& path);
    // NominalRate takes the device's answer for CurrentAlias, at least 1 (a failed query
    // reads as 0).
    void readNominalRate();
    // SourceWidth and SourceHeight take the device's frame size for CurrentAlias, held to
    // 0 .. 32767 (0 x 0 when the query fails).
    void readSourceSize();
    // DeviceClosed: false once the open-file code has opened a video, true where the video is
    // closed and no other one opens.
    void setDeviceClosed(bool closed);
    // The interval of the status updates, ms; it takes effect at the next resume.
    void setStatusInterval(int16_t ms);
    // The frame on screen at the video's own size, with its index; none while nothing is
    // open or no picture was shown (Save Frame As).
    media::ShownFrame shownFrame() const;

    // The picture in the display windows. The video is drawn on the surface with this
    // handle (a VideoSurface's).
    void showVideoIn(qintptr surface);
    void realizeVideo();
    // The picture is drawn `width` x `height` pixels.
    void setPictureSize(int width, int height);
    // Redraws the open video's frame on the surface `hdc`; nothing while no video is open.
    void paintVideo(qintptr hdc);
    // Seeks the device to `frame` as it is: not held within the marks, and the position
    // slider does not follow.
    void seekDevice(int frame);
    // The device plays on from where it stands to the end its last play was given.
    void resumeDevicePlay();
    // A resize of the windowed display halts a device play: the play resumes once the
    // window's size has settled (at a status update), unless StopFile comes first. Nothing
    // while the device does not play.
    void holdPlayForResize();

    // Play or pause as the media control offers it (the display's Space key): the Play
    // button's handler while Play shows, else the Pause button's while Pause shows.
    void playOrPause(bool& Cancel);

    void PlayCurrentFile(const QString& direction, int32_t fromframe, int32_t toframe);
    int16_t AbsFPS(const QString& fpstext);
    void SetPlayButton(bool playmode);
    void ButtonsToManual();
    void timPlay_Timer();
    void timReversePlay_Timer();
    void mciControl_Done(int16_t NotifyCode);
    // The position takes the device's; a resize of the windowed display that halted play
    // resumes it once the window's size has settled.
    void mciControl_StatusUpdate();

    void mciControl_StepClick(bool& Cancel);
    void mciControl_BackClick(bool& Cancel);
    void mciControl_PrevClick(bool& Cancel);
    void mciControl_NextClick(bool& Cancel);
    void mnuSequenceFiles_Click();
    void mnuLoopFiles_Click();
    void chkSound_Click();
    void sldVolume_Scroll();
    void sldVolume_Change();

    bool sequenceFiles() const;  // Sequence Files is checked
    bool loopFiles() const;      // Loop Files is checked
    bool soundOn() const;        // Sound On is not cleared
    int volume() const;          // the volume slider, 0 .. 1000

    // Sound On and the volume set from outside, as a user's change would: when the mark or
    // the value changes, its change handler (chkSound_Click, sldVolume_Change) runs before
    // the call returns.
    void setSound(bool on);
    void toggleSound();
    void setVolume(int volume);  // clamped to 0 .. 1000 by the slider
    // Moves the volume by `steps` of the slider's small step, clamped.
    void stepVolume(int steps);
    // Set the Sequence Files / Loop Files mark only; no handler runs.
    void setSequenceFiles(bool on);
    void setLoopFiles(bool on);

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const TransportWidgets& widgets() const { return w_; }

  private:
    // The position moved by `sign` steps of the step text, rounded (frames).
    int32_t steppedPosition(int sign);
    // The list entry PlayFile plays at the end of the marked range, by Sequence Files, Loop
    // Files and the selection; nothing when playback stops there (-1: none to play).
    std::optional<int> entryAtEnd();
    // Where the play PlayFile starts at the end of the range begins when it plays the open
    // file again (the in mark forwards, the out mark with `reverse`); -1 when the end of the
    // range stops or opens another entry.
    int repeatStart(bool reverse);
    // A tick of stepping play that the end of the range starts again from its start (a loop
    // on one file) tells the device where it wraps to, so that the wrap shows at once.
    void setTickRepeat(bool reverse);

    TransportWidgets w_;
    OpenVideo video_;
    // A resize halted a device play, which resumes once the window's size has settled.
    bool ResumeAfterResize = false;
    Records& records_;
    PlayList& playlist_;
    TransportLinks links_;
    const RateControl* rate_ = nullptr;
    const StepControl* step_ = nullptr;
    PositionMarks* marks_ = nullptr;
    int16_t LastDisplayWidth = 0;  // outer size of frmDisplay at the last update, whole twips
    int16_t LastDisplayHeight = 0;
};

}  // namespace zelmor
