#pragma once
// A settings sink that records each action as one line of text, so a test can compare the
// whole sequence the reader produced. It can refuse the n-th action, as a full list or a
// window would.

#include <QStringList>

#include "playlist/format/settings_format.h"

namespace zelmor::playlist::test {

class RecordingSink : public SettingsSink {
  public:
    QStringList actions;
    int refuseAt = -1;  // index of the action to refuse, -1 for none

    QString apply(const SettingsAction& action) override;
};

QString describe(const SettingsAction& action);
QString describe(const SettingsRecord& r);

}  // namespace zelmor::playlist::test
