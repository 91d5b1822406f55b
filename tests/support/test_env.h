#pragma once
// Shared helpers for the tests: a temporary folder per test binary and waiting for a
// condition while the Qt event loop runs (never a bare sleep).
#include <QString>
#include <chrono>
#include <functional>

namespace zelmor::test {

// A folder that lives as long as the test binary; removed at exit.
QString scratchDir();

// Runs the event loop until pred() is true or the timeout expires; returns pred().
bool waitFor(const std::function<bool()>& pred,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace zelmor::test
