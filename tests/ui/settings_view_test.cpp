/*
 * Loads the settings view with made-up entries and additional rows, then checks the texts,
 * colours, column widths, position and size of its grid. Each test builds a source with
 * sourceWith, hands it to Form_Load and reads the result back through the view's own row and
 * column access or the QTableWidget beneath. The view's sizes and positions are in twips while the
 * widgets count pixels, so values are converted at 15 to 1 and compared to within one pixel. Tests
 * that depend on the shown layout call show() and wait until the view is visible before they
 * measure.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTableWidget>

#include "platform/toolkit/twips.h"
#include "test_env.h"
#include "ui/frm_settings.h"

using namespace zelmor;
using ui::frmSettings;

namespace {

constexpr double kPixel = 15;  // twips per pixel at the tests' 96 dpi

// The position 1350, 675 stands for the control panel's corner, and the placement checks below
// build on it. The lambda holds its own copy of the rows, so it stays valid after this function
// returns.
ui::SettingsViewSource sourceWith(std::vector<QStringList> entries, ui::KeyValueRows rows) {
    ui::SettingsViewSource source;
    source.controlLeft = 1350;
    source.controlTop = 675;
    source.entries = std::move(entries);
    source.additionalRows = [rows] { return rows; };
    return source;
}

// Row 0 is the header, so the list starts with the column's title.
QStringList column(const frmSettings& view, int col) {
    QStringList out;
    for (int r = 0; r < view.Rows(); ++r) out << view.TextMatrix(r, col);
    return out;
}

}  // namespace

TEST(SettingsView, LayoutOfHeaderEntriesAndAdditionalBlock) {
    frmSettings view;
    const QStringList entry{"/v/a.avi", "15",  "2",    "True", "10",    "250",
                            "False",    "300", "3675", "2280", "False", "True"};
    // One entry and two additional rows make seven rows: header, block title, the entry, a blank
    // row, the second title and the two pairs. The pairs use columns 0 and 1 only.
    view.Form_Load(sourceWith({entry}, {{"Sequence", "True"}, {"Loop", "False"}}));

    EXPECT_EQ(view.windowTitle(), "Zelmor - Settings for Video Files in List");
    EXPECT_EQ(view.flxFileSettings()->columnCount(), 12);
    QStringList header;
    for (int c = 0; c < 12; ++c) header << view.TextMatrix(0, c);
    EXPECT_EQ(header, frmSettings::headerTexts());
    EXPECT_EQ(header.first(), "File Name");
    EXPECT_EQ(header.last(), "Selected");

    EXPECT_EQ(column(view, 0), (QStringList{"File Name", "File Information", "/v/a.avi", "",
                                            "Additional Information", "Sequence", "Loop"}));
    EXPECT_EQ(column(view, 1), (QStringList{"Frame Rate", "", "15", "", "", "True", "False"}));
    QStringList row2;
    for (int c = 0; c < 12; ++c) row2 << view.TextMatrix(2, c);
    EXPECT_EQ(row2, entry);

    // The two title cells: cyan background, light grey text; others keep the defaults.
    const QTableWidget* grid = view.flxFileSettings();
    // TextMatrix counts the header as row 0, whereas QTableWidget keeps its header apart. Title
    // rows 1 and 4 are therefore items 0 and 3 of the grid.
    for (int row : {1, 4}) {
        const QTableWidgetItem* item = grid->item(row - 1, 0);
        EXPECT_EQ(item->background().color(), QColor(0, 128, 128)) << row;
        EXPECT_EQ(item->foreground().color(), QColor(192, 192, 192)) << row;
    }
    // Item row 1 is the video entry. NoBrush means that no background was set on it, so the title
    // colour did not spread.
    EXPECT_EQ(grid->item(1, 0)->background().style(), Qt::NoBrush);
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < 12; ++c) {
            // A QTableWidget cell that was never filled has no item and returns null, so such
            // cells are skipped.
            if (const QTableWidgetItem* item = grid->item(r, c)) {
                EXPECT_EQ(item->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            }
        }
    }
}

TEST(SettingsView, ColumnWidthsWidenedAndColumnZeroFitsItsWidestText) {
    const QString longPath = "/home/someone/videos/" + QString(60, 'x') + "/a rather long name.avi";
    // Column 0 is as wide as its widest text below the header, plus 200 twips: the block
    // title for short paths, the path itself for a long one.
    struct Case {
        QString path;
        QString widest;
    };
    for (const Case& c : {Case{"/v/a.avi", "Additional Information"}, Case{longPath, longPath}}) {
        frmSettings view;
        // Read before Form_Load, because the view widens these columns from their starting widths
        // and the test checks only the difference of 100 or 200 twips.
        const double col8 = view.ColWidth(8), col9 = view.ColWidth(9), col10 = view.ColWidth(10);
        view.Form_Load(sourceWith({{c.path}}, {{"ConstantSettings", "False"}}));

        EXPECT_NEAR(view.ColWidth(8), col8 + 100, kPixel);
        EXPECT_NEAR(view.ColWidth(9), col9 + 200, kPixel);
        EXPECT_NEAR(view.ColWidth(10), col10 + 200, kPixel);
        // Measured with the view's own font, so the expected width follows whatever font the
        // machine provides. The advance is in pixels and becomes twips through kPixel.
        const double text = QFontMetrics(view.font()).horizontalAdvance(c.widest) * kPixel;
        EXPECT_NEAR(view.ColWidth(0), text + 200, kPixel) << c.path.toStdString();
    }
}

TEST(SettingsView, PlacedBesideTheControlPanelAndKeepsItsGridMargins) {
    frmSettings view;
    view.Form_Load(sourceWith({}, {}));
    toolkit::FormGeometry geometry(&view);
    // The view opens 400 twips right of and below the source's corner: 1750 and 1075.
    EXPECT_NEAR(geometry.Left(), 1350 + 400, kPixel);
    EXPECT_NEAR(geometry.Top(), 675 + 400, kPixel);
    // The margins are what the client area has beyond the grid: 105 twips across and 90 down, that
    // is 7 and 6 pixels.
    EXPECT_NEAR(view.GridWidthMargin, 6780 - 6675, kPixel);
    EXPECT_NEAR(view.GridHeightMargin, 3195 - 3105, kPixel);

    view.show();
    ASSERT_TRUE(test::waitFor([&] { return view.isVisible(); }));
    // Grows the window by 100 x 50 pixels. The grid must take up the gain while both margins stay
    // as they were.
    geometry.setSize(geometry.Width() + 1500, geometry.Height() + 750);
    const QTableWidget* grid = view.flxFileSettings();
    EXPECT_NEAR(grid->width() * kPixel, geometry.ScaleWidth() - view.GridWidthMargin, kPixel);
    EXPECT_NEAR(grid->height() * kPixel, geometry.ScaleHeight() - view.GridHeightMargin, kPixel);

    // Smaller than the margins: the grid shrinks to nothing rather than a negative size.
    geometry.setSize(geometry.Width() - geometry.ScaleWidth() + 45,
                     geometry.Height() - geometry.ScaleHeight() + 45);
    // The client area is now about 45 twips, or 3 pixels, each way. Less the margins of 7 and 6
    // pixels that would be negative, so the size has to stop at 0.
    EXPECT_EQ(grid->width(), 0);
    EXPECT_EQ(grid->height(), 0);
}

// The view opens showing every column and row, up to 80 % of the 1920 x 1080 test screen,
// where the grid scrolls instead.
TEST(SettingsView, OpensAtTheSizeThatShowsTheWholeGridUpToMostOfTheScreen) {
    const QStringList entry{"/videos/a rather long folder name/clip.avi",
                            "15",
                            "2",
                            "True",
                            "10",
                            "250",
                            "False",
                            "300",
                            "3675",
                            "2280",
                            "False",
                            "True"};
    // One entry fits on the screen and 200 do not, so the two runs cover both sides of the height
    // limit.
    for (int entries : {1, 200}) {
        SCOPED_TRACE(entries);
        frmSettings view;
        view.Form_Load(sourceWith(std::vector<QStringList>(entries, entry),
                                  {{"Sequence", "True"}, {"Loop", "False"}}));
        view.show();
        ASSERT_TRUE(test::waitFor([&] { return view.isVisible(); }));
        const QTableWidget* grid = view.flxFileSettings();
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c) columns += grid->columnWidth(c);
        // The viewport excludes the scroll bars, so a vertical bar in the long run must not hide
        // part of the last column.
        EXPECT_GE(grid->viewport()->width(), columns);
        // Alone, the view cannot know its frame before it is shown: its client area keeps to
        // 80 %, beside a framed control panel its frame does.
        EXPECT_LE(view.height(), 1080 * 8 / 10);
        // The limits are 1536 pixels across and 864 down.
        EXPECT_LE(view.width(), 1920 * 8 / 10);
        int rows = 0;
        for (int r = 0; r < grid->rowCount(); ++r) rows += grid->rowHeight(r);
        // With one entry all rows must fit without scrolling. With 200 the height has to be
        // exactly the limit of 864 pixels, with the vertical scroll bar showing.
        if (entries == 1) {
            EXPECT_GE(grid->viewport()->height(), rows);
        } else {
            EXPECT_EQ(view.height(), 1080 * 8 / 10);
            EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
        }
        toolkit::FormGeometry geometry(&view);  // placed beside the control panel as before
        EXPECT_NEAR(geometry.Left(), 1350 + 400, kPixel);
        EXPECT_NEAR(geometry.Top(), 675 + 400, kPixel);
    }
}
