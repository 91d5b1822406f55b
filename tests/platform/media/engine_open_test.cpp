// Opening reports the codes the player relies on, and the properties of the file; damaged,
// foreign and hostile files give a code promptly and never crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <chrono>
#include <fstream>
#include <random>

#include "engine_probe.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

std::string scratch(const std::string& name) {
    return QDir(zelmor::test::scratchDir()).filePath(QString::fromStdString(name)).toStdString();
}

EngineOptions silentOptions() {
    EngineOptions options;
    options.audio = false;
    return options;
}

struct RateCase {
    int num, den, milli;
};

TEST(EngineOpen, ReportsLengthRateAndSize) {
    for (const RateCase c : {RateCase{30000, 1001, 29970}, RateCase{1, 2, 500},
                             RateCase{240, 1, 240000}, RateCase{25, 1, 25000}}) {
        const testvideo::VideoParams params{96, 64, c.num, c.den, 7, testvideo::Codec::Mjpeg,
                                            12, 0,  false};
        auto engine = createFfmpegEngine(silentOptions());
        ASSERT_EQ(engine->open(fixture(params)).code, kErrNone);
        EXPECT_EQ(engine->nominalRateMilli(), c.milli) << c.num << "/" << c.den;
        EXPECT_EQ(engine->length(), 7);
        EXPECT_EQ(engine->sourceWidth(), 96);
        EXPECT_EQ(engine->sourceHeight(), 64);
        EXPECT_EQ(engine->position(), 0);
        EXPECT_FALSE(engine->playing());
    }
}

// Copies of a real file's first bytes followed by noise, or cut short.
std::string damaged(const std::string& source, const std::string& name, long keep, long noise) {
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(std::min<std::size_t>(bytes.size(), keep));
    std::mt19937 random(11);
    for (long i = 0; i < noise; ++i) bytes.push_back(static_cast<char>(random()));
    const std::string path = scratch(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(EngineOpen, BadFilesGiveTheirCodeAtOnce) {
    const std::string good = fixture({160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false});
    const std::string text = scratch("notes.avi");
    ASSERT_EQ(testvideo::writeTextFile(text, "just some text, not a video\n"), "");
    const std::string fifo = scratch("pipe.avi");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = scratch("folder.avi");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string empty = scratch("empty.avi");
    ASSERT_EQ(testvideo::writeTextFile(empty, ""), "");

    struct Case {
        std::string path;
        int code;
    };
    const Case cases[] = {
        {scratch("missing.avi"), kErrFileNotFound},
        {scratch("no/such/folder/a.avi"), kErrFileNotFound},
        {"", kErrFileNotFound},
        {text, kErrNotVideo},
        {fifo, kErrNotVideo},
        {"/dev/zero", kErrNotVideo},
        {folder, kErrNotVideo},
        {empty, kErrNotVideo},
        {damaged(good, "header_noise.avi", 64, 20000), kErrNotVideo},
    };
    for (const Case& c : cases) {
        auto engine = createFfmpegEngine(silentOptions());
        const auto start = std::chrono::steady_clock::now();
        const OpenResult r = engine->open(c.path);
        EXPECT_EQ(r.code, c.code) << c.path << ": " << r.message;
        EXPECT_FALSE(r.message.empty()) << c.path;
        EXPECT_FALSE(engine->isOpen());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.path;
    }
}

// A file cut short has lost its index: the frames that remain are counted by reading them,
// play in order and seek exactly.
TEST(EngineOpen, FileCutShortPlaysWhatRemains) {
    const testvideo::VideoParams params{160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false};
    const std::string good = fixture(params);
    const long size =
        static_cast<long>(std::ifstream(good, std::ios::binary | std::ios::ate).tellg());
    const std::string cut = scratch("half.avi");
    ASSERT_EQ(testvideo::writeTruncatedCopy(good, cut, size / 2), "");
    EngineProbe probe;
    MediaEngine& engine = probe.engine();
    const OpenResult r = engine.open(cut);
    ASSERT_EQ(r.code, kErrNone) << r.message;
    const int n = engine.length();
    EXPECT_GT(n, 5);
    EXPECT_LT(n, params.frames);
    engine.play(0, n - 1);
    ASSERT_TRUE(probe.runUntilCompletions(1));
    const auto d = probe.deliveries();
    // The GOPs before the cut are whole and exact; the last one may be damaged.
    ASSERT_GE(d.size(), static_cast<std::size_t>(params.gop));
    for (int i = 0; i < params.gop; ++i) EXPECT_EQ(d[i].shown, i);
    engine.seek(params.gop / 2);
    ASSERT_TRUE(probe.waitPictures(d.size() + 1));
    EXPECT_EQ(probe.deliveries().back().shown, params.gop / 2);
}

// A cut or noisy file either opens (then seeks and plays without crashing) or is refused.
TEST(EngineOpen, DamagedFilesNeverCrash) {
    const std::string good = fixture({160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false});
    const long size =
        static_cast<long>(std::ifstream(good, std::ios::binary | std::ios::ate).tellg());
    const std::string cut = scratch("cut.avi");
    ASSERT_EQ(testvideo::writeTruncatedCopy(good, cut, size / 2), "");
    for (const std::string& path : {cut, damaged(good, "body_noise.avi", size / 3, size / 2),
                                    damaged(good, "tail_noise.avi", size - 600, 600)}) {
        EngineProbe probe;
        MediaEngine& engine = probe.engine();
        const OpenResult r = engine.open(path);
        ASSERT_TRUE(r.code == kErrNone || r.code == kErrNotVideo) << path << ": " << r.message;
        if (r.code != kErrNone) continue;
        ASSERT_GT(engine.length(), 0);
        for (int target : {engine.length() - 1, 0, engine.length() / 2}) engine.seek(target);
        engine.play(0, engine.length());
        ASSERT_TRUE(probe.runUntilCompletions(1)) << path;
        engine.play(engine.length(), 0);
        ASSERT_TRUE(probe.runUntilCompletions(2)) << path;
    }
}

}  // namespace
}  // namespace zelmor::media::test
