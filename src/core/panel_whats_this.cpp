/*
 * Ties the panel's controls to their help notes through one table, which a single loop then hands
 * row by row to ui::setWhatsThisHelp. The controls come from the widgets() of five subsystems, so
 * those must already hold their widgets when the function is called. Nothing is kept between
 * calls: each call builds the table afresh from the current pointers. A further control gets its
 * note by adding a row, with no change to the loop.
 */
#include "core/panel_whats_this.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "playlist/play_list.h"
#include "ui/whats_this.h"

namespace zelmor {

namespace {

// One row of the table, filled by position. The last three fields have the same type, so swapping
// a title and a text compiles and shows up only in the help.
struct Note {
    // Borrowed, and may be null. The rows give sliders, labels and buttons, whose conversion to
    // QWidget needs their full class definitions; this is why the toolkit and media headers are
    // included above.
    QWidget* control;
    // Names the thing explained, not always the control itself: the label lblPlaySpeed carries
    // "FPS box", the same title as the box beside it.
    const char* title;
    // Long texts are written as adjacent literals that the compiler joins, so the space between
    // two pieces has to be inside one of them.
    const char* text;
    // Controls may share a topic: the three frame labels all lead to position.html#labels.
    const char* topic;  // page of the help, with an anchor
};

}  // namespace

// The references in f are used only during the call. The subsystems are const here, yet the
// widgets they point to are changed, since each receives its note.
void setControlPanelWhatsThis(const NotedControls& f) {
    // The array is deliberately not static: a static one would keep the pointers of the first
    // call, which would dangle if the panel were built again. Its length follows from the rows.
    const Note notes[] = {
        {f.marks.widgets().sldFrames, "Position slider",
         "Shows and sets the current frame; the shaded part is the marked range that plays.",
         "position.html#sldFrames"},
        {f.marks.widgets().lblFirstFrame, "First frame", "The first frame of the video, 0.",
         "position.html#labels"},
        {f.marks.widgets().lblCurrentFrame, "Current frame", "The frame the video stands at.",
         "position.html#labels"},
        {f.marks.widgets().lblLastFrame, "Last frame", "The video's length in frames.",
         "position.html#labels"},
        {f.marks.widgets().cmdIN, "IN",
         "Puts the in mark at the current frame; Shift+click clears it.", "position.html#cmdIN"},
        {f.marks.widgets().cmdOUT, "OUT",
         "Puts the out mark at the current frame; Shift+click clears it.", "position.html#cmdOUT"},
        {f.rate.widgets().txtFrameRate, "FPS box",
         "The frame rate: frames per second, \"/\" and seconds per frame, \"-\" for backwards. "
         "Arrow keys change it; Shift+Space gives the video's own rate.",
         "frame-rate.html#txtFrameRate"},
        {f.rate.widgets().lblPlaySpeed, "FPS box", "The frame rate of the video.",
         "frame-rate.html#txtFrameRate"},
        {f.rate.widgets().sldFrameRate, "Frame-rate slider",
         "From 80 frames per second backwards (left) through stop (middle) to 80 forwards.",
         "frame-rate.html#sldFrameRate"},
        {f.rate.widgets().Label1, "Frame-rate slider", "80 frames per second backwards.",
         "frame-rate.html#sldFrameRate"},
        {f.rate.widgets().Label2, "Frame-rate slider", "80 frames per second forwards.",
         "frame-rate.html#sldFrameRate"},
        {f.transport.widgets().mciControl, "Transport buttons",
         "Prev and Next go to the marks, Back and Step move by the step size, Play and Pause "
         "start and stop playback.",
         "transport.html#mciControl"},
        {f.transport.widgets().chkSound, "Sound On", "Switches the sound of the video on or off.",
         "sound.html#chkSound"},
        {f.transport.widgets().sldVolume, "Volume", "Sets the volume from 0 to 1000.",
         "sound.html#sldVolume"},
        {f.step.widgets().txtStepRate, "Step box",
         "Frames per step for Step, Back and seek play. Arrow keys change it; Shift+Space "
         "sets 1.",
         "step-size.html#txtStepRate"},
        {f.step.widgets().lblStep, "Step box", "The step size in frames.",
         "step-size.html#txtStepRate"},
        {f.step.widgets().sldStepRate, "Step slider",
         "Sets the step size from 1 to the video's length; above 1 switches Seek Play on.",
         "step-size.html#sldStepRate"},
        {f.step.widgets().Label3, "Step slider", "The smallest step, 1 frame.",
         "step-size.html#sldStepRate"},
        {f.step.widgets().Label4, "Step slider", "The largest step, the video's length.",
         "step-size.html#sldStepRate"},
        {f.playlist.widgets().lstFiles, "Play list",
         "The videos to play, each with its own settings. The first selected entry is open; "
         "drop AVI or settings files here to add them.",
         "play-list.html#lstFiles"},
        {f.playlist.widgets().cmdSelectAll, "Sel All", "Selects every entry of the list.",
         "play-list.html#cmdSelectAll"},
        {f.playlist.widgets().cmdSelectNone, "Sel None",
         "Clears the selection and closes the video.", "play-list.html#cmdSelectNone"},
        {f.playlist.widgets().cmdRemove, "Rem Sel", "Removes the selected entries, after asking.",
         "play-list.html#cmdRemove"},
        {f.playlist.widgets().cmdRemoveAll, "Rem All", "Removes every entry, after asking.",
         "play-list.html#cmdRemoveAll"},
        {f.playlist.widgets().cmdTop, "Top", "Moves the selected entries to the top of the list.",
         "play-list.html#cmdTop"},
        {f.playlist.widgets().cmdBottom, "Bot",
         "Moves the selected entries to the bottom of the list.", "play-list.html#cmdBottom"},
        {f.playlist.widgets().cmdUp, "Up", "Moves each selected entry up one place.",
         "play-list.html#cmdUp"},
        {f.playlist.widgets().cmdDown, "Dn", "Moves each selected entry down one place.",
         "play-list.html#cmdDown"},
    };
    for (const Note& note : notes) {
        // A missing control costs only its own note; the loop goes on with the remaining rows.
        if (!note.control) continue;
        // The conversions copy the literals into QStrings. Titles and texts are read as UTF-8, so
        // they may hold characters beyond ASCII, while the topic is read as Latin-1 and should
        // keep to plain page and anchor names.
        ui::setWhatsThisHelp(note.control, QString::fromUtf8(note.title),
                             QString::fromUtf8(note.text), QString::fromLatin1(note.topic));
    }
}

}  // namespace zelmor
