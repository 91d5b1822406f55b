#pragma once
// A started control panel with scripted message boxes and file dialogs. The program's end
// is recorded instead of leaving the event loop.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "core/frm_control.h"
#include "platform/toolkit/file_list.h"
#include "scripted_services.h"
#include "test_env.h"

namespace zelmor::test {

class PanelTest : public ::testing::Test {
  protected:
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<frmControl> panel;
    int programEnds = 0;

    void start(const QStringList& args = {}) {
        panel = std::make_unique<frmControl>(args);
        panel->onEndProgram = [this] { ++programEnds; };
        panel->show();
        panel->Form_Load();
    }

    void TearDown() override {
        if (panel) panel->quitWithoutAsking();  // closing at the end asks nothing
        panel.reset();
        EXPECT_TRUE(messages.allAnswered()) << "a queued answer was not asked for";
    }

    // Paths in the scratch folder; the files need not exist for listing.
    static QString path(const QString& name) { return scratchDir() + u'/' + name; }

    // The list's entries as "text" or "text*" (selected), in list order.
    QStringList listTexts() const {
        QStringList out;
        for (int i = 0; i < panel->playlist().widgets().lstFiles->ListCount(); ++i) {
            out << panel->playlist().widgets().lstFiles->List(i) +
                       (panel->playlist().widgets().lstFiles->Selected(i) ? "*" : "");
        }
        return out;
    }
};

}  // namespace zelmor::test
