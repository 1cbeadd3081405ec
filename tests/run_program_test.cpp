// One way to run the program: whatever ends a run (the magazine's own end,
// a script run out, a missing data file, the viewer's last file) comes back
// as one ProgramEnd with its status, its failure and whether the credits
// are on the screen.
#include <fstream>

#include "console/keys.hpp"
#include "data_file_fixture.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/run_program.hpp"

namespace prism {
namespace {

using namespace std::string_literals;

// Each run inside a fresh current folder, where the program looks for
// prism.dat first.
class RunProgram : public testing::FreshFolderTest {
protected:
    static void write_data_file() {
        const auto bytes = testing::labelled_data_file();
        std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// The intro's keys (its first is dropped, the second stops the scroll, F1
// its last wait), then the chooser's second theme: the main menu.
const std::vector<std::string> to_the_menu = {"a", "b", std::string(key::f1), std::string(key::down),
                                              std::string(key::enter)};

TEST_F(RunProgram, EveryEndComesBackAsOneProgramEnd) {
    struct Case {
        const char* what;
        bool data_file;
        std::vector<std::string> keys;
        int status;
        bool credits;
        const char* failure;  // found in the failure's text; "" for none
    };
    const Case cases[] = {
        {"the exit box's Yeah", true, {std::string(key::escape), std::string(key::enter)}, 0, true, ""},
        {"the script run out at the main menu", true, {}, 0, false, ""},
        {"no data file", false, {}, 2, false, "prism.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("prism.dat");
        if (c.data_file) write_data_file();
        shell_state() = ShellState{};
        HeadlessPlatform platform;
        for (const auto& key : to_the_menu) platform.push_key(key);
        for (const auto& key : c.keys) platform.push_key(key);
        const ProgramEnd end = run_program(platform, WhatToShow{});
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.credits, c.credits);
        if (*c.failure)
            EXPECT_NE(end.failure.find(c.failure), std::string::npos) << end.failure;
        else
            EXPECT_EQ(end.failure, "");
    }
}

TEST_F(RunProgram, TheViewerEndsAfterTheLastFileWithoutCredits) {
    const auto fixtures = std::filesystem::path(PRISM_SOURCE_DIR) / "tests" / "fixtures" / "art";
    const WhatToShow what = what_to_show({(fixtures / "tiles.bin").string(), (fixtures / "lantern.ans").string()});
    ASSERT_EQ(what.files.size(), 2u);
    HeadlessPlatform platform;
    platform.push_key(std::string(key::enter));
    platform.push_key(std::string(key::enter));
    const ProgramEnd end = run_program(platform, what);
    EXPECT_EQ(end.status, 0);
    EXPECT_FALSE(end.credits);
    EXPECT_EQ(end.failure, "");
}

// Before any platform is opened: a file that is not there, or no issue to
// show, fails at once.
TEST_F(RunProgram, WhatToShowFailsBeforeTheRun) {
    EXPECT_THROW((void)what_to_show({"missing.ans"}), art::ArtError);
    EXPECT_THROW((void)what_to_show({}), DataFileMissing);
    write_data_file();
    EXPECT_TRUE(what_to_show({}).files.empty());
}

}  // namespace
}  // namespace prism
