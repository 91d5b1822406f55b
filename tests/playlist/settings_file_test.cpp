// Settings files on disk: a failed save never harms the old file; reading is bounded and
// takes regular files only.
#include "playlist/format/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <future>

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

// About the size of a real settings file: small enough to sit in the write buffer.
const QByteArray kNewContents = QByteArray("[FILES]\r\n") + QByteArray(600, 'n') + "\r\n";

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = zelmor::test::scratchDir() + "/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        target = dir + "/keep.Zelmor";
        writeFile(target, "old contents\r\n");
    }
    void expectUnchanged() {
        EXPECT_EQ(contents(target), "old contents\r\n");
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.Zelmor"}));
    }
    QString dir, target;
};

TEST_F(SettingsFileTest, SaveReplacesTheOldFileAndLeavesNoTemporary) {
    EXPECT_EQ(saveSettingsFile(target, kNewContents), QString());
    EXPECT_EQ(contents(target), kNewContents);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.Zelmor"}));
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

// A file-size limit makes the write fail part way, as a full disk does: for a file larger
// than the write buffer at the write, for a small one only when the buffer is flushed.
TEST_F(SettingsFileTest, DiskFullDuringSaveKeepsTheOldFile) {
    for (const QByteArray& bytes : {kNewContents, QByteArray(100000, 'x')}) {
        SCOPED_TRACE(bytes.size());
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        tiny.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const QString error = saveSettingsFile(target, bytes);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        expectUnchanged();
    }
}

// Each step a disk can fail, failed in turn: the save reports why and keeps the old file.
struct FailingSteps : SaveSteps {
    enum Fault { WriteFails, WriteShort, FlushFails, SyncFails, SizeShort, SizeUnknown };
    explicit FailingSteps(Fault f) : fault(f) {}
    qint64 write(QFileDevice& file, const QByteArray& bytes) override {
        if (fault == WriteFails) return -1;
        if (fault == WriteShort) return file.write(bytes.left(bytes.size() / 2));
        return SaveSteps::write(file, bytes);
    }
    bool flush(QFileDevice& file) override {
        return fault == FlushFails ? false : SaveSteps::flush(file);
    }
    int sync(int fd) override { return fault == SyncFails ? EIO : SaveSteps::sync(fd); }
    qint64 sizeOnDisk(int fd) override {
        if (fault == SizeShort) return SaveSteps::sizeOnDisk(fd) - 1;
        if (fault == SizeUnknown) return errno = EIO, -1;
        return SaveSteps::sizeOnDisk(fd);
    }
    Fault fault;
};

TEST_F(SettingsFileTest, EveryFailedStepOfASaveKeepsTheOldFile) {
    const struct {
        FailingSteps::Fault fault;
        const char* why;
    } cases[] = {
        {FailingSteps::WriteFails, "a write failed"},
        {FailingSteps::WriteShort, "a write failed"},
        {FailingSteps::FlushFails, "could not be written out"},
        {FailingSteps::SyncFails, "Input/output error"},
        {FailingSteps::SizeShort, "holds only 610 of the 611 bytes"},
        {FailingSteps::SizeUnknown, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FailingSteps steps(c.fault);
        const QString error = saveSettingsFile(target, kNewContents, steps);
        EXPECT_TRUE(error.contains(target) && error.contains(QLatin1String(c.why)))
            << error.toStdString();
        expectUnchanged();
    }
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

// Opening a FIFO for reading waits for a writer: the reader must refuse it at once. Should it
// wait all the same, the test opens the writing end to let it go, and fails.
TEST_F(SettingsFileTest, FifoIsRefusedWithoutWaitingForAWriter) {
    const QString fifo = dir + "/x.Zelmor";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return readSettingsFile(fifo); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        read.wait();
        FAIL() << "reading the FIFO waited for a writer";
    }
    const FileRead r = read.get();
    EXPECT_TRUE(r.bytes.isEmpty());
    EXPECT_TRUE(r.error.contains(fifo) && r.error.contains("not a regular file"))
        << r.error.toStdString();
}

}  // namespace
}  // namespace zelmor::playlist
