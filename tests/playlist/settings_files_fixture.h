#pragma once
// A started control panel on the real device with a folder of its own per test, for the tests
// that write and read settings files. Every queued message-box answer must have been used.
#include <QDir>
#include <QFile>

#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {

class SettingsFilesTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        dir = scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    void TearDown() override {
        EXPECT_TRUE(messages.allAnswered());
        PlayerTest::TearDown();
    }
    // Writes `bytes` to `name` in the test's folder and returns its path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Saves the settings to `name` in the test's folder as "&Save Settings" does; the bytes.
    QByteArray saveTo(const QString& name) {
        panel->settingsFiles().cdgSettings().fileName = dir + "/" + name;
        panel->settingsFiles().mnuSaveSettings_Click();
        return contents(panel->settingsFiles().cdgSettings().fileName);
    }
    // The value of a [SETTINGS] key in a file's bytes, "<none>" when it is not there.
    static QByteArray keyValue(const QByteArray& bytes, const char* key) {
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.startsWith(QByteArray(key) + '=')) return line.mid(qstrlen(key) + 1).trimmed();
        }
        return "<none>";
    }

    QString dir;
};

}  // namespace zelmor::test
