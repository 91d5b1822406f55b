// Names going into the list or a settings file.
#include "playlist/format/file_names.h"

#include <gtest/gtest.h>

namespace zelmor::playlist {
namespace {

// Lets the cases write "|" where the real text has a NUL character, so no name in them can contain
// "|".
QString nul(QString s) { return s.replace(u'|', QChar(0)); }

TEST(FileNames, DialogResultForms) {
    // Text without a NUL is one whole path. Otherwise the first part is the folder and each later
    // part a name in it; an empty name after the folder gives just "/v/".
    const std::pair<QString, QStringList> cases[] = {
        {"/v/one.avi", {"/v/one.avi"}},
        {nul("/v|a.avi|b c.avi|A.AVI"), {"/v/a.avi", "/v/b c.avi", "/v/A.AVI"}},
        {nul("/|root.avi|x.avi"), {"/root.avi", "/x.avi"}},  // never "//"
        {nul("/v/|a.avi"), {"/v/a.avi"}},
        {nul("/v|"), {"/v/"}},
    };
    for (const auto& [text, paths] : cases) {
        EXPECT_EQ(splitFileList(text), paths) << text.toStdString();
    }
}

TEST(FileNames, DialogPathsBecomeResultTextsThatSplitBack) {
    const QStringList oneFolder = {"/v/b.avi", "/v/a.avi", "/v/c.avi"};
    EXPECT_EQ(fileListTexts(oneFolder), QStringList({nul("/v|b.avi|a.avi|c.avi")}));
    EXPECT_EQ(fileListTexts({"/x.avi"}), QStringList({"/x.avi"}));
    EXPECT_EQ(fileListTexts({"/x.avi", "/y.avi"}), QStringList({nul("/|x.avi|y.avi")}));
    EXPECT_TRUE(fileListTexts({}).isEmpty());
    // Two folders cannot share one text, so the check is on the way back: splitting the texts in
    // turn must restore every path in its order.
    const QStringList mixed = {"/v/a.avi", "/w/b.avi", "/w/c.avi"};
    QStringList back;
    for (const QString& t : fileListTexts(mixed)) back += splitFileList(t);
    EXPECT_EQ(back, mixed);
}

TEST(FileNames, SaveAsNameRules) {
    // An AVI extension is replaced and any other is kept with the settings extension added after
    // it. A name that already has that extension, in whatever case, stays as chosen.
    const std::pair<const char*, const char*> cases[] = {
        {"/s/movie.avi", "/s/movie.Zelmor"},     {"/s/movie.AVI", "/s/movie.Zelmor"},
        {"/s/notes.txt", "/s/notes.txt.Zelmor"}, {"/s/clip.ZELMOR", "/s/clip.ZELMOR"},
        {"/s/set.zelmor", "/s/set.zelmor"},      {"/s/plain", "/s/plain.Zelmor"},
    };
    for (const auto& [chosen, written] : cases) {
        EXPECT_EQ(settingsSaveName(chosen), written) << chosen;
    }
}

TEST(FileNames, Extensions) {
    EXPECT_TRUE(hasAviExtension("/a/b.AvI"));
    EXPECT_FALSE(hasAviExtension("/a/b.avi2"));
    EXPECT_TRUE(hasSettingsExtension("/a/b.ZELMOR"));
    // The word alone, without a dot before it, is a name and not an extension; "/a/mkv" below is
    // the same case.
    EXPECT_FALSE(hasSettingsExtension("zelmor"));
    for (const char* video :
         {"/a/b.avi", "/a/b.MP4", "/a/b.m4v", "/a/b.Mov", "/a/b.mkv", "/a/b.WEBM"})
        EXPECT_TRUE(hasVideoExtension(video)) << video;
    for (const char* other : {"/a/b.mp3", "/a/b.mp4.txt", "/a/mkv", "/a/b.webm2", "/a/b.Zelmor"})
        EXPECT_FALSE(hasVideoExtension(other)) << other;
}

}  // namespace
}  // namespace zelmor::playlist
