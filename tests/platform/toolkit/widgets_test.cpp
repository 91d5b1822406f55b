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

TEST(StatusBar, ANarrowBarClipsPanelsInsteadOfSqueezingTheirTexts) {
    QWidget window;  // docked like the display window's bar: placed by geometry, no layout
    auto* bar = new StatusBar(3, &window);
    bar->setPanelText(1, "^Seek ");
    bar->setPanelText(2, "FR=25 ");
    bar->setPanelText(3, "OUT= 100 ");
    window.resize(40, 20);
    bar->setGeometry(0, 0, 40, 20);
    window.show();
    bar->setPanelText(2, "FR=-25 ");                                // a longer text once shown
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the layout has run
    int right = 0;
    for (auto* panel : bar->findChildren<QLabel*>()) {
        EXPECT_GE(panel->width(), panel->sizeHint().width()) << panel->text().toStdString();
        const QRect onBar(panel->mapTo(bar, QPoint(0, 0)), panel->size());
        EXPECT_GE(onBar.left(), right) << "panels in order, side by side";
        right = onBar.right();
    }
}
