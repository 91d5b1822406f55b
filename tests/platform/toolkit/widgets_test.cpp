/*
 * Drives the list, slider, status bar and timer by direct calls, and counts callbacks as well as
 * reading values back, so a handler that runs too often fails a test just as one that stays silent
 * does. The style test works on pixels instead: it paints the same control with and without focus
 * into an in-memory image and compares colours at chosen points. The helpers in the unnamed
 * namespace supply the dark palette, the colour distance and the painting surface for it. The
 * widgets are built here without an application object, which Qt needs to exist first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QUrl>

#include "platform/toolkit/file_list.h"
#include "platform/toolkit/focus_style.h"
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
    // The second argument is an insert position: b.avi goes in at 1 and pushes c.avi to 2.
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
    // c.avi has moved from 2 to 1 and must bring along both its selected flag and its data.
    EXPECT_TRUE(list.Selected(1));
    EXPECT_EQ(list.ItemData(1), 7);
    list.Clear();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(FileList, DroppedUriListGivesLocalFilesInOrder) {
    // The web address in the middle must be skipped without disturbing the order of the local
    // files around it, and the name with a space must come back as a plain path.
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
    // 120 was already held at 90, so setting 90 changes nothing and the count stays at one.
    s.setValue(90);
    EXPECT_EQ(changes, 1);
    s.setSelStart(25);
    s.setSelLength(75);
    // The selection's end, 25 + 75 = 100, lies past the maximum of 90 and must still read back as
    // 100.
    EXPECT_EQ(s.SelStart() + s.SelLength(), 100);
    s.ClearSel();
    EXPECT_EQ(s.SelLength(), 0);
}

TEST(StatusBar, PanelsAreNumberedFromOne) {
    StatusBar bar(11);
    int clicked = 0;
    bar.onPanelClick = [&](int i) { clicked = i; };
    bar.setPanelText(1, "Seek ");
    // With 11 panels, 12 is one past the last: writing it is ignored and reading it gives an empty
    // text.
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
    // Runs the handler at once, so the tick is counted without waiting for the interval.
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
    // This text is longer than the one shown, so the panel holds more width than it needs now.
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
    // Gives the bar exactly the height its one row needs, so a later height change can only come
    // from a text.
    bar.resize(fits, bar.heightForWidth(fits));
    bar.setPanelText(2, "FR=-25 ");  // within the reserve: nothing moves
    EXPECT_EQ(bar.rowCount(fits), 1);
    EXPECT_EQ(heightChanges, 0);
    bar.setPanelText(2, "FR=-25 and a much longer text ");  // beyond: the panels after it wrap
    EXPECT_GT(bar.rowCount(fits), 1);
    EXPECT_EQ(heightChanges, 1);
}

namespace {

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white.
// The dark window (53, 53, 53) and its highlight (42, 130, 218) are 11 + 77 + 165 = 253 apart.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

template <typename Draw>
QImage render(QSize size, const QPalette& palette, Draw draw) {
    QImage image(size, QImage::Format_RGB32);
    // Filled before drawing because a new QImage holds undefined pixels, and because the
    // comparisons need the window colour wherever the style paints nothing.
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    draw(&painter);
    return image;
}

}  // namespace

// With the keyboard alone the focus must show: on the locked boxes, which are always filled
// as selected, and on sliders, in the light and in a dark palette; and slider ticks show on
// a dark window too.
TEST(FocusStyle, FocusRingsAndTicksStandOutInLightAndDarkPalettes) {
    FocusStyle style(QStringLiteral("Fusion"));
    QSlider slider;  // only for the style's metrics
    for (const QPalette& base : {style.standardPalette(), darkPalette()}) {
        SCOPED_TRACE(base.color(QPalette::Window).name().toStdString());
        QPalette locked = base;  // as the rate and step boxes: highlight fill
        // With the highlight as fill, a ring in the highlight colour would vanish, so the test
        // expects the ring in the highlighted text colour.
        locked.setColor(QPalette::Base, base.color(QPalette::Highlight));
        locked.setColor(QPalette::Text, base.color(QPalette::HighlightedText));
        auto box = [&](bool focus) {
            QStyleOptionFrame o;
            o.rect = QRect(0, 0, 37, 19);
            o.palette = locked;
            o.lineWidth = 1;
            o.state = QStyle::State_Enabled | QStyle::State_ReadOnly;
            if (focus) o.state |= QStyle::State_HasFocus;
            return render(o.rect.size(), base, [&](QPainter* p) {
                style.drawPrimitive(QStyle::PE_PanelLineEdit, &o, p);
            });
        };
        const QImage plain = box(false), focused = box(true);
        // The middle of each side, two pixels in: the 37 by 19 box has its last column at 36 and
        // last row at 18, which gives 34 and 16. All four sides are sampled so that a partial ring
        // fails.
        for (QPoint at : {QPoint(2, 9), QPoint(18, 2), QPoint(34, 9), QPoint(18, 16)}) {
            EXPECT_EQ(focused.pixel(at), base.color(QPalette::HighlightedText).rgb()) << at.x();
            EXPECT_GT(distance(focused.pixel(at), plain.pixel(at)), 150) << at.x();
        }

        auto slide = [&](bool focus) {
            QStyleOptionSlider o;
            o.initFrom(&slider);
            o.rect = QRect(0, 0, 133, 18);
            o.palette = base;
            o.orientation = Qt::Horizontal;
            o.minimum = -90;
            o.maximum = 90;
            o.sliderPosition = o.sliderValue = 0;
            o.tickInterval = 10;
            o.tickPosition = QSlider::TicksBelow;
            o.subControls = QStyle::SC_All;
            o.state = QStyle::State_Enabled | QStyle::State_Horizontal;
            if (focus) o.state |= QStyle::State_HasFocus;
            return render(o.rect.size(), base, [&](QPainter* p) {
                style.drawComplexControl(QStyle::CC_Slider, &o, p, &slider);
            });
        };
        const QImage still = slide(false), focusedSlider = slide(true);
        int tickPixels = 0;
        const QRgb window = base.color(QPalette::Window).rgb();
        // Ticks are counted without focus, so that no ring pixel adds to them. The band is rows 14
        // to 16 of 18, leaving out the bottom row.
        for (int x = 0; x < still.width(); ++x)
            for (int y = still.height() - 4; y < still.height() - 1; ++y)
                if (distance(still.pixel(x, y), window) > 150) ++tickPixels;
        EXPECT_GE(tickPixels, 19 * 2) << "19 ticks from -90 to 90, each at least 2 pixels";
        // The slider's ring lies on the outermost pixels: the left edge at half height, then the
        // top edge at half width.
        EXPECT_EQ(focusedSlider.pixel(0, 9), base.color(QPalette::Highlight).rgb());
        EXPECT_EQ(focusedSlider.pixel(66, 0), base.color(QPalette::Highlight).rgb());
        EXPECT_GT(distance(still.pixel(0, 9), focusedSlider.pixel(0, 9)), 100);
    }
}
