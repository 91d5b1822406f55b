#include "frm_settings.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/toolkit/on_screen.h"
#include "ui/program_icon.h"

namespace zelmor::ui {

namespace {

using toolkit::twipsPerPixelX;
using toolkit::twipsPerPixelY;
using toolkit::twipsToPixelsX;
using toolkit::twipsToPixelsY;

// Design geometry, twips.
constexpr double kClientWidth = 6780, kClientHeight = 3195;
constexpr double kGridLeft = 30, kGridTop = 60, kGridWidth = 6675, kGridHeight = 3105;
constexpr double kOffsetFromControlPanel = 400;
constexpr double kColumn0Extra = 200;

// Palette colours 3 and 7 of the standard 16-colour palette.
const QColor kCyan(0, 128, 128);
const QColor kLightGrey(192, 192, 192);

}  // namespace

const QStringList& frmSettings::headerTexts() {
    static const QStringList texts{"File Name",   "Frame Rate",   "Step Size",    "Seek Mode",
                                   "In Frame",    "Out Frame",    "Sound",        "Volume",
                                   "Video Width", "Video Height", "Aspect Ratio", "Selected"};
    return texts;
}

frmSettings::frmSettings(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Zelmor - Settings for Video Files in List"));
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_QuitOnClose, false);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("flxFileSettings"));
    grid_->setColumnCount(kColumns);
    grid_->verticalHeader()->hide();  // no fixed column
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    // Rows one line of lettering high, as a grid of settings is read.
    const int row = grid_->fontMetrics().height() + 6;
    grid_->verticalHeader()->setMinimumSectionSize(row);
    grid_->verticalHeader()->setDefaultSectionSize(row);
    resize(twipsToPixelsX(kClientWidth), twipsToPixelsY(kClientHeight));
    grid_->setGeometry(twipsToPixelsX(kGridLeft), twipsToPixelsY(kGridTop),
                       twipsToPixelsX(kGridWidth), twipsToPixelsY(kGridHeight));
}

void frmSettings::Form_Load(const SettingsViewSource& source) {
    toolkit::FormGeometry geometry(this);
    geometry.setLeft(source.controlLeft + kOffsetFromControlPanel);
    geometry.setTop(source.controlTop + kOffsetFromControlPanel);

    // Against the client area: a window's frame is not known before it is first shown, and
    // with a constant frame client − grid equals outer − grid less that constant.
    GridWidthMargin = std::round(geometry.ScaleWidth() - grid_->width() * twipsPerPixelX());
    GridHeightMargin = std::round(geometry.ScaleHeight() - grid_->height() * twipsPerPixelY());

    const int n = static_cast<int>(source.entries.size());
    grid_->clear();
    grid_->setRowCount(n + 1);  // rows 1 to n + 1 below the header
    grid_->setHorizontalHeaderLabels(headerTexts());
    for (int c = 0; c < kColumns; ++c) {
        if (QTableWidgetItem* h = grid_->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    setCell(1, 0, QStringLiteral("File Information"));
    colour(1, 0);
    for (int p = 0; p < n; ++p) {
        const QStringList& entry = source.entries[p];
        for (int c = 0; c < kColumns && c < entry.size(); ++c) setCell(p + 2, c, entry[c]);
    }

    setColWidth(8, ColWidth(8) + 100);
    setColWidth(9, ColWidth(9) + 200);
    setColWidth(10, ColWidth(10) + 200);

    grid_->setRowCount(grid_->rowCount() + 2);  // an empty row, then the block's title
    const int title = Rows() - 1;
    setCell(title, 0, QStringLiteral("Additional Information"));
    colour(title, 0);
    const KeyValueRows rows = source.additionalRows ? source.additionalRows() : KeyValueRows{};
    for (const auto& [key, value] : rows) {
        grid_->setRowCount(grid_->rowCount() + 1);
        setCell(Rows() - 1, 0, key);
        setCell(Rows() - 1, 1, value);
    }

    const QFontMetrics metrics(font());
    double widest = ColWidth(0);
    for (int r = 1; r < Rows(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(TextMatrix(r, 0)) * twipsPerPixelX());
    setColWidth(0, widest + kColumn0Extra);
    openAtContentSize();
}

// The window opens as large as its grid needs to show every column and row without a
// scroll bar, never smaller than the design and at most 80 % of the screen's available
// area (the grid then scrolls); it stays where it was placed unless that runs off the screen.
void frmSettings::openAtContentSize() {
    grid_->horizontalHeader()->setStretchLastSection(false);
    const int frame = 2 * grid_->frameWidth();
    int needW = frame, needH = frame + grid_->horizontalHeader()->sizeHint().height();
    for (int c = 0; c < kColumns; ++c) needW += grid_->columnWidth(c);
    for (int r = 0; r < grid_->rowCount(); ++r) needH += grid_->rowHeight(r);
    const int marginW = width() - grid_->width(), marginH = height() - grid_->height();
    QSize need(needW + marginW, needH + marginH);
    const QRect area = toolkit::screenAreaFor(QRect(pos(), need));
    QSize most(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!area.isEmpty()) {
        // 80 % of the screen for the whole window, its frame included.
        const QSize frameExtra = toolkit::outerFrame(this).size() - size();
        most = QSize(area.width() * 8 / 10, area.height() * 8 / 10) - frameExtra;
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (need.width() > most.width()) need.rheight() += bar;   // it scrolls across
        if (need.height() > most.height()) need.rwidth() += bar;  // it scrolls down
    }
    const QSize client = need.expandedTo(size()).boundedTo(most);
    resize(client);
    grid_->resize(client.width() - marginW, client.height() - marginH);
    toolkit::keepOnScreen(this);
}

void frmSettings::Form_Resize() {
    toolkit::FormGeometry geometry(this);
    const int w = twipsToPixelsX(geometry.ScaleWidth() - GridWidthMargin);
    const int h = twipsToPixelsY(geometry.ScaleHeight() - GridHeightMargin);
    grid_->resize(std::max(w, 0), std::max(h, 0));
}

void frmSettings::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    notifyResize(this);
}

QString frmSettings::TextMatrix(int row, int col) const {
    const QTableWidgetItem* item =
        row == 0 ? grid_->horizontalHeaderItem(col) : grid_->item(row - 1, col);
    return item ? item->text() : QString();
}

int frmSettings::Rows() const { return grid_->rowCount() + 1; }

double frmSettings::ColWidth(int col) const { return grid_->columnWidth(col) * twipsPerPixelX(); }

void frmSettings::setColWidth(int col, double twips) {
    grid_->setColumnWidth(col, twipsToPixelsX(twips));
}

void frmSettings::setCell(int row, int col, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setItem(row - 1, col, item);
}

void frmSettings::colour(int row, int col) {
    QTableWidgetItem* item = grid_->item(row - 1, col);
    item->setBackground(kCyan);
    item->setForeground(kLightGrey);
}

}  // namespace zelmor::ui
