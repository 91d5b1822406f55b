#pragma once
// frmAbout: the about box. White, fixed single border, no minimise or maximise button.
// Loaded once: lblTitle keeps the control panel's caption as it was at loading, since
// closing only hides the box. Shown modally by its opener. UI thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelmor::ui {

class frmAbout : public QDialog {
  public:
    // controlPanel: the window whose caption the box copies at loading.
    explicit frmAbout(QWidget* controlPanel);

    // Copies the control panel's caption into lblTitle.
    void Form_Load();
    void cmdClose_Click();         // hides the box; it stays loaded
    void cmdInstructions_Click();  // opens the help at its index

    QLabel* imgAVIicon;
    QLabel* lblTitle;
    QLabel* lblCreationDate;
    QLabel* lblInformation;
    QLabel* lblVersions;  // the Qt and FFmpeg versions in use and the licence
    QPushButton* cmdInstructions;
    QPushButton* cmdClose;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void fitTexts();
    static int clientHeight();  // pixels: the design's area and the versions line below it
    QWidget* controlPanel_;
};

}  // namespace zelmor::ui
