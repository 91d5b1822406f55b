#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/status_bar.h"
#include "platform/toolkit/timer.h"

using namespace zelmor::toolkit;

TEST(FileList, SelectionFromCodeRunsTheHandlerPerChangeButAddAndRemoveDoNot) {
    FileList list;
    int runs = 0;
    list.onSelectionChanged = [&] { ++runs; };
    list.AddItem("a.avi");
    list.AddItem("c.avi");
    list.AddItem("b.avi", 1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(list.List(1), "b.avi");
    list.setSelected(0, true);
    list.setSelected(2, true);
    list.setSelected(2, true);  // no change, no run
    EXPECT_EQ(runs, 2);
    list.setItemData(2, 7);
    EXPECT_EQ(list.ItemData(2), 7);
    list.RemoveItem(0);  // a selected entry: still no run
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_EQ(list.ItemData(1), 7);
    list.Clear();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(FileList, DroppedUriListGivesLocalFilesInOrder) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/v/a.avi"), QUrl("https://example.org/x.avi"),
                   QUrl::fromLocalFile("/v/b c.AVI")});
    EXPECT_TRUE(FileList::hasFileList(&files));
    EXPECT_EQ(FileList::localFiles(&files), (QStringList{"/v/a.avi", "/v/b c.AVI"}));
    QMimeData text;
    text.setText("/v/a.avi");
    EXPECT_FALSE(FileList::hasFileList(&text));
    EXPECT_TRUE(FileList::localFiles(&text).isEmpty());
}

TEST(RangeSlider, HoldsValuesAtItsEndsAndKeepsTheSelection) {
    RangeSlider s;
    s.setRange(-90, 90);
    int changes = 0;
    QObject::connect(&s, &QSlider::valueChanged, [&] { ++changes; });
    s.setValue(120);
    EXPECT_EQ(s.value(), 90);
    s.setValue(90);
    EXPECT_EQ(changes, 1);
    s.setSelStart(25);
    s.setSelLength(75);
    EXPECT_EQ(s.SelStart() + s.SelLength(), 100);
    s.ClearSel();
    EXPECT_EQ(s.SelLength(), 0);
}

TEST(StatusBar, PanelsAreNumberedFromOne) {
    StatusBar bar(11);
    int clicked = 0;
    bar.onPanelClick = [&](int i) { clicked = i; };
    bar.setPanelText(1, "Seek ");
    bar.setPanelText(12, "ignored");
    EXPECT_EQ(bar.panelText(1), "Seek ");
    EXPECT_EQ(bar.panelText(12), "");
    bar.clickPanel(11);
    EXPECT_EQ(clicked, 11);
}

TEST(Timer, IntervalZeroMeansStopped) {
    Timer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    EXPECT_EQ(t.Interval(), 0);
    t.setInterval(67);
    EXPECT_EQ(t.Interval(), 67);
    t.fire();
    EXPECT_EQ(ticks, 1);
    t.setInterval(0);
    EXPECT_EQ(t.Interval(), 0);
}

TEST(StatusBar, PanelsWrapIntoRowsAndKeepTheirReservedWidth) {
    StatusBar bar(3);
    bar.setMinimumRowHeight(17);
    bar.setPanelText(1, "^Seek ");
    bar.setPanelText(2, "FR=5 ");
    bar.setPanelReserve(2, "FR=-29.97 ");
    bar.setPanelText(3, "OUT= 100 ");
    const int oneRow = bar.heightForWidth(1000);
    EXPECT_GE(oneRow, 17);
    EXPECT_EQ(bar.rowCount(1000), 1);
    EXPECT_EQ(bar.rowCount(10), 3);  // narrower than any panel: one panel a row
    EXPECT_GT(bar.heightForWidth(10), 2 * oneRow);

    int heightChanges = 0;
    bar.onHeightChange = [&] { ++heightChanges; };
    const int fits = bar.sizeHint().width();
    bar.resize(fits, bar.heightForWidth(fits));
    bar.setPanelText(2, "FR=-25 ");  // within the reserve: nothing moves
    EXPECT_EQ(bar.rowCount(fits), 1);
    EXPECT_EQ(heightChanges, 0);
    bar.setPanelText(2, "FR=-25 and a much longer text ");  // beyond: the panels after it wrap
    EXPECT_GT(bar.rowCount(fits), 1);
    EXPECT_EQ(heightChanges, 1);
}
