#include "playlist/records.h"

#include <QAction>

#include "platform/toolkit/file_list.h"

namespace zelmor {

Records::Records(PlayerState& state, const toolkit::FileList& list,
                 const QAction& useConstantSettings)
    : state_(state), list_(list), useConstantSettings_(useConstantSettings) {}

FileSettings* Records::CurrentRecord() {
    if (state_.CurrentIndex < 0 || state_.CurrentIndex >= list_.ListCount()) return nullptr;
    return state_.record(list_.ItemData(state_.CurrentIndex));
}

FileSettings* Records::settingsRecord() {
    if (useConstantSettings_.isChecked() || state_.CurrentIndex < 0) return nullptr;
    return CurrentRecord();
}

}  // namespace zelmor
