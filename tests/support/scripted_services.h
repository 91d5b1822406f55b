#pragma once
// Scripted answers for message boxes and file dialogs. Each prompt pops the next queued
// answer; a prompt with no answer queued fails the running test (and answers Cancel/No).
// Every prompt is recorded so tests can assert its text, flags and title.
// Installing one replaces the Qt services until it is destroyed.

#include <deque>
#include <functional>
#include <vector>

#include "platform/toolkit/services.h"

namespace zelmor::test {

struct Prompt {
    QString text;
    int flags = 0;
    QString title;
};

class ScriptedMessages : public toolkit::MessageService {
  public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    void answer(int result) { answers_.push_back(result); }  // kYes, kNo, kOk ...
    int msgBox(const QString& text, int flags, const QString& title) override;
    const std::vector<Prompt>& prompts() const { return prompts_; }
    void clear() { prompts_.clear(); }
    bool allAnswered() const { return answers_.empty(); }
    // Answers kOk to every OK-only box without queueing (for message-heavy tests).
    bool autoOk = false;
    // Runs while a box is shown, before its answer: a real box runs the event loop, so
    // timers, status updates and completions arrive meanwhile.
    std::function<void()> whileShown;

  private:
    std::deque<int> answers_;
    std::vector<Prompt> prompts_;
};

class ScriptedFileDialogs : public toolkit::FileDialogService {
  public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    void answer(toolkit::FileDialogResult result) { answers_.push_back(std::move(result)); }
    void answerFiles(const QStringList& files) { answer({false, files}); }
    void answerCancel() { answer({true, {}}); }
    toolkit::FileDialogResult show(const toolkit::FileDialogRequest& request) override;
    const std::vector<toolkit::FileDialogRequest>& requests() const { return requests_; }

  private:
    std::deque<toolkit::FileDialogResult> answers_;
    std::vector<toolkit::FileDialogRequest> requests_;
};

}  // namespace zelmor::test
