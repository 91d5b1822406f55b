/*
 * Puts each scripted object in as the toolkit's service when it is built and sets that service to
 * null when it goes. Prompts are recorded before their answer is looked up, so a failing one still
 * shows in the record.
 */
#include "scripted_services.h"

#include <gtest/gtest.h>

namespace zelmor::test {

ScriptedMessages::ScriptedMessages() { toolkit::setMessageService(this); }
ScriptedMessages::~ScriptedMessages() { toolkit::setMessageService(nullptr); }

int ScriptedMessages::msgBox(const QString& text, int flags, const QString& title) {
    prompts_.push_back({text, flags, title});
    if (whileShown) whileShown();
    // Looked at only after the hook has run, so whileShown can still queue the answer for this
    // box.
    if (answers_.empty()) {
        // Masking keeps the button set and drops the icon flags.
        if (autoOk && (flags & 0x0F) == toolkit::kOkOnly) return toolkit::kOk;
        ADD_FAILURE() << "unexpected message box: \"" << title.toStdString()
                      << "\": " << text.toStdString();
        return (flags & 0x0F) == toolkit::kYesNo ? toolkit::kNo : toolkit::kOk;
    }
    const int result = answers_.front();
    answers_.pop_front();
    return result;
}

ScriptedFileDialogs::ScriptedFileDialogs() { toolkit::setFileDialogService(this); }
ScriptedFileDialogs::~ScriptedFileDialogs() { toolkit::setFileDialogService(nullptr); }

toolkit::FileDialogResult ScriptedFileDialogs::show(const toolkit::FileDialogRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: \"" << request.title.toStdString() << "\"";
        return {true, {}};
    }
    auto result = answers_.front();
    answers_.pop_front();
    return result;
}

}  // namespace zelmor::test
