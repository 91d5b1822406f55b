// The command-line grammar on argument vectors.

#include "rules/command_line.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

struct Case {
    QStringList args;
    QStringList videos;
    QStringList settings;
    bool hide = false;
    bool play = false;
};

// Names the cases by their arguments.
void PrintTo(const Case& c, std::ostream* os) { *os << c.args.join(u' ').toStdString(); }

class CommandLineGrammar : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineGrammar, SplitsSwitchesVideosAndSettingsFiles) {
    const Case& c = GetParam();
    const CommandLineRequest r = parseCommandLine(c.args);
    EXPECT_EQ(r.videoFiles, c.videos) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.settingsFiles, c.settings) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.hide, c.hide) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.play, c.play) << c.args.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGrammar,
    ::testing::Values(
        Case{{"/v/ONE.AVI", "/v/TWO.AVI"}, {"/v/ONE.AVI", "/v/TWO.AVI"}, {}},
        Case{{"/home/me/my holiday.avi"}, {"/home/me/my holiday.avi"}, {}},
        Case{
            {"/v/clip.mp4", "/v/b.MKV", "/v/c.webm"}, {"/v/clip.mp4", "/v/b.MKV", "/v/c.webm"}, {}},
        Case{{"/p", "/h", "/v/SHOW.ZELMOR"}, {}, {"/v/SHOW.ZELMOR"}, true, true},
        Case{{"/P", "/H", "/v/show.Zelmor"}, {}, {"/v/show.Zelmor"}, true, true},
        Case{{"/p", "/v/ONE.AVI"}, {"/v/ONE.AVI"}, {}, false, true},
        // Switches come before the first name: after it, a switch's word is one more name.
        Case{{"/v/ONE.AVI", "/h"}, {"/v/ONE.AVI", "/h"}, {}},
        Case{{"/p", "/v/a.avi", "/p", "/H"}, {"/v/a.avi", "/p", "/H"}, {}, false, true},
        Case{{"/v/s.zelmor", "/h", "/p"}, {"/h", "/p"}, {"/v/s.zelmor"}},
        // Other switches are accepted and do nothing; "/" with anything but letters is a path.
        Case{{"/x", "/help", "/h2", "/"}, {"/h2", "/"}, {}},
        Case{{"", "/v/a.avi", ""}, {"/v/a.avi"}, {}},
        Case{{"/v/a.avi", "/v/s.zelmor", "/v/t.ZELMOR"},
             {"/v/a.avi"},
             {"/v/s.zelmor", "/v/t.ZELMOR"}},
        Case{{"/v/zelmor", "/v/a.zelmor.avi"}, {"/v/zelmor", "/v/a.zelmor.avi"}, {}},
        Case{{}, {}, {}}));

}  // namespace
}  // namespace zelmor
