#pragma once
// frmSettings: the read-only view of the play list and the global settings, one grid
// (flxFileSettings) of 12 columns whose row 0 is the fixed header. The grid shows the state
// at loading and is not updated while the window stays open. Geometry in twips unless noted.
// UI thread only.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "platform/toolkit/twips.h"

class QTableWidget;

namespace zelmor::ui {

using KeyValueRows = std::vector<std::pair<QString, QString>>;

// What the view shows, gathered by its opener.
struct SettingsViewSource {
    double controlLeft = 0;  // frame position of the control panel, twips
    double controlTop = 0;
    // One per list entry in list order: the entry's text and the 11 shown values.
    std::vector<QStringList> entries;
    // The additional block (key, value), in order; run while the grid is being built.
    std::function<KeyValueRows()> additionalRows;
};

class frmSettings : public QWidget, public toolkit::FormEvents {
  public:
    static constexpr int kColumns = 12;
    static const QStringList& headerTexts();

    explicit frmSettings(QWidget* parent = nullptr);

    // Places the window 400 twips right of and below the control panel, takes the grid
    // margins and builds the grid; then sizes the window to show every column and row, up to
    // 80 % of the screen.
    void Form_Load(const SettingsViewSource& source);
    // Keeps the grid's margins to the window; never gives the grid a negative size.
    void Form_Resize() override;

    QTableWidget* flxFileSettings() const { return grid_; }
    // Cell text with the header as row 0, as the grid numbers its rows.
    QString TextMatrix(int row, int col) const;
    int Rows() const;                // header row included
    double ColWidth(int col) const;  // twips
    double GridWidthMargin = 0;      // twips, window client width − grid width
    double GridHeightMargin = 0;     // twips, window client height − grid height

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setCell(int row, int col, const QString& text);
    void colour(int row, int col);
    void setColWidth(int col, double twips);
    void openAtContentSize();
    QTableWidget* grid_;
};

}  // namespace zelmor::ui
