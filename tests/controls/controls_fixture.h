#pragma once
// The control panel on the real device (see PlayerTest), with helpers for driving its
// controls as a user would. `addEntry` lists a file and, when asked, makes it current
// without opening a device (for the controls that only store settings); `openVideo` lists a
// generated video and selects it alone, which opens it.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/timer.h"
#include "player_fixture.h"

namespace zelmor::test {

class ControlsTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        form = panel.get();
    }

    // Lists `path` with a fresh record; `current` makes it the current entry directly.
    FileSettings& addEntry(const QString& path = QStringLiteral("/nowhere/a.avi"),
                           bool current = true) {
        form->playlist().AddFileToList(path);
        const int16_t pos = int16_t(form->playlist().widgets().lstFiles->ListCount() - 1);
        if (current) form->playlist().setCurrentIndex(pos);
        return recordAt(pos);
    }
    // Lists a video without opening it; returns its list position.
    int listVideo(const QString& path) {
        form->playlist().AddFileToList(path);
        return form->playlist().widgets().lstFiles->ListCount() - 1;
    }
    FileSettings& recordAt(int pos) {
        return *form->records().record(form->playlist().widgets().lstFiles->ItemData(pos));
    }
    // Selects the entry at `pos` alone, as a click would; the selection handler opens it.
    void selectAlone(int pos) {
        for (int i = 0; i < form->playlist().widgets().lstFiles->ListCount(); ++i)
            form->playlist().widgets().lstFiles->setSelected(i, i == pos);
        ASSERT_EQ(form->playlist().currentIndex(), pos);
        ASSERT_FALSE(form->transport().openVideo().DeviceClosed);
    }
    // Lists a video and opens it. Returns its record.
    FileSettings& openVideo(const QString& path) {
        const int pos = listVideo(path);
        selectAlone(pos);
        return recordAt(pos);
    }

    QString rateText() const { return form->rate().widgets().txtFrameRate->text(); }
    QString stepText() const { return form->step().widgets().txtStepRate->text(); }
    QStringList commandsStartingWith(const QString& prefix) const {
        QStringList out;
        for (const QString& c : log())
            if (c.startsWith(prefix)) out << c;
        return out;
    }

    frmControl* form = nullptr;
};

}  // namespace zelmor::test
