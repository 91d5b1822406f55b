#pragma once
// Message boxes and file dialogs behind an interface, so that tests can answer them.
// The Qt implementation shows real dialogs; the scripted one pops queued answers and fails
// the test on a prompt it did not expect. UI thread only.

#include <QString>
#include <QStringList>

namespace zelmor::toolkit {

enum MsgButtons : int { kOkOnly = 0, kYesNo = 4 };
enum MsgIcon : int { kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64 };
enum MsgResult : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

class MessageService {
  public:
    virtual ~MessageService() = default;
    // flags = buttons | icon. Returns the button pressed (kOk, kYes, kNo, kCancel on close).
    virtual int msgBox(const QString& text, int flags, const QString& title) = 0;
};

struct FileDialogRequest {
    QString title;
    QString filter;            // "Description|*.ext"
    QString defaultExtension;  // without the dot; "" for none
    QString fileName;          // preselected / current name
    bool multiSelect = false;
    bool save = false;
    bool confirmOverwrite = false;  // save: ask before an existing file is replaced
};
struct FileDialogResult {
    bool cancelled = false;
    QStringList files;  // full paths
};

class FileDialogService {
  public:
    virtual ~FileDialogService() = default;
    virtual FileDialogResult show(const FileDialogRequest& request) = 0;
};

// Window flags of the program's dialogs: a title and a close button, no minimise or
// maximise button.
Qt::WindowFlags dialogFlags();
// The outer width, pixels, a dialog needs for its whole title to show in the title bar
// beside the window manager's buttons (estimated from the bold application font).
int titleBarWidth(const QString& title);

// The services used by the program; set once at start (tests install scripted ones).
MessageService& messages();
FileDialogService& fileDialogs();
void setMessageService(MessageService* service);
void setFileDialogService(FileDialogService* service);

}  // namespace zelmor::toolkit
