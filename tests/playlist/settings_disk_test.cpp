// Settings files on real file systems through the control panel: a save on a full disk keeps
// the old file byte for byte and says why; a settings file that is a FIFO is refused at once,
// however it reaches the player.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeData>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "settings_files_fixture.h"

namespace zelmor::test {
namespace {

// A tmpfs of 64 KiB of its own, unmounted again at the end. Mounting needs the right to do
// so (root, as in CI); mounted() says whether it worked and error() why not.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const QString& at) : path_(at), name_(QFile::encodeName(at)) {
        QDir().mkpath(at);
        if (::mount("zelmor-test", name_.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=64k,mode=0700") == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(name_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const QString& path() const { return path_; }
    // Writes a filler file until the file system has no block left; true once it is full.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(path_ + "/filler").constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        for (int i = 0; i < 1000 && !full; ++i) {
            full = ::write(fd, block.constData(), block.size()) < 0 && errno == ENOSPC;
        }
        ::close(fd);
        return full;
    }

  private:
    QString path_;
    QByteArray name_;
    bool mounted_ = false;
    std::string error_;
};

class SettingsDiskTest : public SettingsFilesTest {
  protected:
    void expectOneError(const QStringList& parts) {
        ASSERT_EQ(messages.prompts().size(), 1u);
        const Prompt& p = messages.prompts()[0];
        for (const QString& part : parts)
            EXPECT_TRUE(p.text.contains(part)) << p.text.toStdString();
        EXPECT_EQ(p.flags, int{toolkit::kOkOnly} | toolkit::kExclamation);
        EXPECT_EQ(p.title, "Zelmor");
        messages.clear();
    }
    ScriptedFileDialogs dialogs;
};

TEST_F(SettingsDiskTest, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    SmallFileSystem disk(dir + "/small");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << disk.error()
                     << "); this needs root, as CI has";
    }
    add({"/v/a.avi"});
    const QString path = disk.path() + "/full.Zelmor";
    panel->settingsFiles().cdgSettings().fileName = path;
    panel->settingsFiles().mnuSaveSettings_Click();
    const QByteArray saved = contents(path);
    ASSERT_TRUE(saved.startsWith("[FILES]\r\n/v/a.avi,")) << saved.toStdString();
    ASSERT_TRUE(disk.fill());

    add({"/v/b.avi"});
    messages.answer(toolkit::kOk);
    panel->settingsFiles().mnuSaveSettings_Click();  // Ctrl+S
    expectOneError({path, "No space left on device"});
    EXPECT_EQ(contents(path), saved);

    // Save As to a new name on the same disk: reported, and no file left behind.
    dialogs.answerFiles({disk.path() + "/other"});
    messages.answer(toolkit::kOk);
    panel->settingsFiles().mnuSaveSettingsAs_Click();
    expectOneError({disk.path() + "/other.Zelmor", "No space left on device"});
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler", "full.Zelmor"}));
}

// Lets a reader that waits on the FIFO go after a generous bound, so that a fault shows as a
// failed check instead of a test that never ends.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(const QString& fifo)
        : thread_([this, name = QFile::encodeName(fifo)] {
              for (int i = 0; i < 400 && !done_; ++i) std::this_thread::sleep_for(kTick);
              if (done_) return;
              fired_ = true;
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) ::close(fd);
          }) {}
    ~FifoWatchdog() {
        done_ = true;
        thread_.join();
    }
    bool fired() const { return fired_; }

  private:
    static constexpr std::chrono::milliseconds kTick{50};
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

TEST_F(SettingsDiskTest, FifoSettingsFileIsRefusedAtOnceHoweverItArrives) {
    const QString fifo = dir + "/x.Zelmor";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"command line", [&] { panel->parseCommand({fifo}); }},
        {"Open Settings",
         [&] {
             dialogs.answerFiles({fifo});
             panel->settingsFiles().mnuOpenSettings_Click();
         }},
        {"drop",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(fifo)});
             panel->playlist().lstFiles_OLEDragDrop(&data);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        messages.answer(toolkit::kOk);
        {
            FifoWatchdog watchdog(fifo);
            way.open();
            EXPECT_FALSE(watchdog.fired()) << "the player waited for a writer";
        }
        expectOneError({fifo, "not a regular file"});
        EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());
    }
}

}  // namespace
}  // namespace zelmor::test
