// Settings files on disk: a failed save never harms the old file; reading is bounded.
#include "playlist/format/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <csignal>

#include "test_env.h"

namespace zelmor::playlist {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = zelmor::test::scratchDir() + "/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(dir);
        target = dir + "/keep.Zelmor";
        writeFile(target, "old contents\r\n");
    }
    QString dir, target;
};

TEST_F(SettingsFileTest, SaveReplacesTheOldFileAndLeavesNoTemporary) {
    EXPECT_EQ(saveSettingsFile(target, "new\r\n"), QString());
    EXPECT_EQ(contents(target), "new\r\n");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"keep.Zelmor"}));
}

TEST_F(SettingsFileTest, FailedSavesReportAndKeepTheOldFile) {
    writeFile(dir + "/plain", "not a folder");
    QDir().mkpath(dir + "/a folder.Zelmor");
    const QString targets[] = {dir + "/missing/x.Zelmor", dir + "/plain/x.Zelmor",
                               dir + "/a folder.Zelmor"};
    for (const QString& t : targets) {
        const QString error = saveSettingsFile(t, "new\r\n");
        EXPECT_TRUE(error.contains(t)) << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir + "/a folder.Zelmor").isDir());
    EXPECT_EQ(contents(dir + "/plain"), "not a folder");
}

// A file-size limit makes the write fail part way, as a full disk does.
TEST_F(SettingsFileTest, DiskFullDuringSaveKeepsTheOldFile) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const QString error = saveSettingsFile(target, QByteArray(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(target), "old contents\r\n");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"keep.Zelmor"}));
}

TEST_F(SettingsFileTest, ReadingIsBounded) {
    EXPECT_EQ(readSettingsFile(target).bytes, "old contents\r\n");
    const FileRead tooBig = readSettingsFile(target, 5);
    EXPECT_TRUE(tooBig.bytes.isEmpty());
    EXPECT_FALSE(tooBig.error.isEmpty());
    // An endless device stops at the bound instead of filling memory.
    EXPECT_FALSE(readSettingsFile("/dev/zero", 1 << 20).error.isEmpty());
    EXPECT_FALSE(readSettingsFile(dir + "/none.Zelmor").error.isEmpty());
    EXPECT_FALSE(readSettingsFile(dir).error.isEmpty());
}

}  // namespace
}  // namespace zelmor::playlist
