#pragma once
// What's-this notes of the control panel's controls, each linked to its help topic. Panel
// code: it reaches the controls of the subsystems that the panel built. UI thread only.

namespace zelmor {

class PlayList;
class PositionMarks;
class RateControl;
class StepControl;
class Transport;

// The subsystems whose controls carry a note.
struct NotedControls {
    const PositionMarks& marks;
    const RateControl& rate;
    const Transport& transport;
    const StepControl& step;
    const PlayList& playlist;
};

// Gives every control of the panel its note (again, if it has one already).
void setControlPanelWhatsThis(const NotedControls& controls);

}  // namespace zelmor
