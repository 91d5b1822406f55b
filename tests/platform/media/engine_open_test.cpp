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
    testvideo::Container container = testvideo::Container::Avi;
    bool variableRate = false;
    int delayFrames = 0;  // the video starts later (MP4: an empty edit in its edit list)
};

// The nominal rate is the stream's average rate (AVI's exact rate) in thousandths; the length
// counts the frames shown.
TEST(EngineOpen, ReportsLengthRateAndSize) {
    using testvideo::Container;
    for (const RateCase c :
         {RateCase{30000, 1001, 29970}, RateCase{1, 2, 500}, RateCase{240, 1, 240000},
          RateCase{25, 1, 25000}, RateCase{30000, 1001, 29970, Container::Mp4},
          RateCase{24, 1, 24000, Container::Mov}, RateCase{25, 1, 25000, Container::Mkv},
          RateCase{25, 1, 25000, Container::Mkv, true},
          RateCase{10, 1, 10000, Container::Mp4, true},
          RateCase{25, 1, 25000, Container::Mp4, false, 3}}) {
        testvideo::VideoParams params{96, 64, c.num, c.den, 12, testvideo::Codec::Mjpeg,
                                      12, 0,  false};
        params.container = c.container;
        params.variableRate = c.variableRate;
        params.delayFrames = c.delayFrames;
        auto engine = createFfmpegEngine(silentOptions());
        const std::string path = fixture(params);
        ASSERT_EQ(engine->open(path).code, kErrNone) << path;
        EXPECT_EQ(engine->nominalRateMilli(), c.milli) << path;
        EXPECT_EQ(engine->length(), 12) << path;
        EXPECT_EQ(engine->sourceWidth(), 96);
        EXPECT_EQ(engine->sourceHeight(), 64);
        EXPECT_EQ(engine->position(), 0);
        EXPECT_FALSE(engine->playing());
    }
}

// An MP4 edit list that starts the presentation at a later frame: the frames before it are
// decoded (the later ones refer to them) but never counted or shown.
TEST(EngineOpen, FramesAnEditListCutsAreNotCounted) {
    constexpr int kCut = 5;
    testvideo::VideoParams params{160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false};
    params.container = testvideo::Container::Mp4;
    params.cutFrames = kCut;
    EngineProbe probe;
    MediaEngine& engine = probe.engine();
    ASSERT_EQ(engine.open(fixture(params)).code, kErrNone);
    const int n = params.frames - kCut;
    ASSERT_EQ(engine.length(), n);
    std::size_t seen = 0;
    for (int target : {0, 1, params.gop - kCut, params.gop, n - 1, 3}) {
        engine.seek(target);
        ASSERT_TRUE(probe.waitPictures(++seen)) << target;
        EXPECT_EQ(probe.deliveries().back().index, target);
        EXPECT_EQ(testvideo::readFrameIndex(engine.currentPicture()), target + kCut) << target;
    }
}

// A video whose codec this build lacks is refused with a message that names the codec; the
// next file opens as usual.
TEST(EngineOpen, UndecodableCodecIsNamed) {
    std::string name;
    const int codec = testvideo::undecodableCodec(&name);
    if (codec < 0) GTEST_SKIP() << "this build decodes every candidate codec";
    const std::string path = scratch("undecodable.mkv");
    ASSERT_EQ(testvideo::writeUndecodable(path, codec, 10), "");
    auto engine = createFfmpegEngine(silentOptions());
    const OpenResult r = engine->open(path);
    EXPECT_EQ(r.code, kErrOther);
    EXPECT_NE(r.message.find("(" + name + ")"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("\"" + path + "\""), std::string::npos) << r.message;
    EXPECT_FALSE(engine->isOpen());
    EXPECT_EQ(engine->open(fixture({96, 64, 15, 1, 7, testvideo::Codec::Mjpeg, 12, 0, false})).code,
              kErrNone);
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
    const std::string textMp4 = scratch("notes.mp4");
    ASSERT_EQ(testvideo::writeTextFile(textMp4, "just some text, not a video\n"), "");
    testvideo::VideoParams mkvParams{160, 120, 25, 1, 40, testvideo::Codec::Mjpeg, 12, 0, false};
    mkvParams.container = testvideo::Container::Mkv;
    const std::string goodMkv = fixture(mkvParams);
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
        {textMp4, kErrNotVideo},
        {fifo, kErrNotVideo},
        {"/dev/zero", kErrNotVideo},
        {folder, kErrNotVideo},
        {empty, kErrNotVideo},
        {damaged(good, "header_noise.avi", 64, 20000), kErrNotVideo},
        {damaged(goodMkv, "header_noise.mkv", 24, 20000), kErrNotVideo},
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
    std::vector<std::string> paths;
    for (const auto container :
         {testvideo::Container::Avi, testvideo::Container::Mp4, testvideo::Container::Mkv}) {
        testvideo::VideoParams params{160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false};
        params.container = container;
        const std::string good = fixture(params);
        const std::string ext = testvideo::containerExtension(container);
        const long size =
            static_cast<long>(std::ifstream(good, std::ios::binary | std::ios::ate).tellg());
        const std::string cut = scratch("cut." + ext);
        ASSERT_EQ(testvideo::writeTruncatedCopy(good, cut, size / 2), "");
        paths.push_back(cut);
        paths.push_back(damaged(good, "body_noise." + ext, size / 3, size / 2));
        paths.push_back(damaged(good, "tail_noise." + ext, size - 600, 600));
    }
    for (const std::string& path : paths) {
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
