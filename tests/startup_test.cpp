// Start-up: the data file found or a clear failure, then the intro, the
// theme chooser and the first main menu, in that order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "console/keys.hpp"
#include "data_file_fixture.hpp"
#include "reading/data_file.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/main_menu.hpp"

namespace prism {
namespace {

using StartupTest = testing::FreshFolderTest;

TEST_F(StartupTest, MissingDataFileIsReportedWithEveryPlaceLookedIn) {
    try {
        run_magazine();
        FAIL() << "started without a data file";
    } catch (const DataFileMissing& missing) {
        const std::string message = missing.what();
        EXPECT_NE(message.find("prism.dat"), std::string::npos) << message;
        EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "prism.dat")) << "the data file must not be created";
}

// Each folder is looked in, and named, once: the program's own folder when
// it is not the current one, and the installed data folder beside it.
TEST_F(StartupTest, EachPlaceIsLookedInOnce) {
    namespace fs = std::filesystem;
    const auto here = fs::current_path();
    const struct {
        fs::path program;
        std::vector<fs::path> places;
    } cases[] = {
        {here / "prism", {here / "prism.dat", here.parent_path() / "share/prism/prism.dat"}},
        {here / "bin/../prism", {here / "prism.dat", here.parent_path() / "share/prism/prism.dat"}},
        {"/opt/prism/bin/prism", {here / "prism.dat", "/opt/prism/bin/prism.dat", "/opt/prism/share/prism/prism.dat"}},
        {{}, {here / "prism.dat"}},
    };
    for (const auto& c : cases) EXPECT_EQ(data_file_candidates(c.program), c.places) << c.program;
}

// Something under the data file's name that is no file is named for what
// it is.
TEST_F(StartupTest, DataFileThatIsNoFileIsSaidSo) {
    namespace fs = std::filesystem;
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { fs::create_directory("prism.dat"); }, "prism.dat there is a directory"},
        {[] { ::mkfifo("prism.dat", 0644); }, "prism.dat there is a named pipe"},
        {[] { fs::create_symlink("/dev/null", "prism.dat"); }, "prism.dat there is a device"},
    };
    for (const auto& [make, said] : cases) {
        make();
        try {
            (void)find_data_file();
            ADD_FAILURE() << said << ": found";
        } catch (const DataFileMissing& missing) {
            EXPECT_NE(std::string(missing.what()).find(folder.path().string() + " (" + said + ")"), std::string::npos)
                << missing.what();
        }
        fs::remove("prism.dat");
    }
}

using StartupDeathTest = StartupTest;

// A data file that cannot be read is named, before the terminal is taken.
TEST_F(StartupDeathTest, UnreadableDataFileIsNamed) {
    namespace fs = std::filesystem;
    std::ofstream("prism.dat") << "issue";
    fs::permissions("prism.dat", fs::perms::none);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_EXIT(
        {
            // Root reads any file: the child gives that up first.
            constexpr uid_t nobody = 65534;
            if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) std::_Exit(1);
            try {
                (void)find_data_file();
            } catch (const ConsoleFailure& failure) {
                std::fprintf(stderr, "%s\n", failure.what());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "cannot read the issue's data file .*prism.dat: Permission denied");
}

// The data file is opened read-only, once: it is read with no write access
// to it or its folder (as an ordinary user: root may write anything), the
// magazine reads through the opening made before the screen is taken, and
// no file is ever created under its name.
TEST_F(StartupDeathTest, TheDataFileIsReadWithoutWriteAccessThroughOneOpening) {
    namespace fs = std::filesystem;
    const auto bytes = testing::labelled_data_file();
    std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fs::permissions("prism.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(
        {
            constexpr uid_t nobody = 65534;
            if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) std::_Exit(1);
            try {
                open_data_file();
                if (::access(".", W_OK) == 0) std::_Exit(2);  // the folder has to be out of reach
                auto data = take_data_file();
                const int flags = ::fcntl(data.descriptor.get(), F_GETFL);
                if ((flags & O_ACCMODE) != O_RDONLY) std::_Exit(4);
                adopt_binary(data.descriptor.release(), data.path, data_file_number);
                read_text_line(52425, 0);
                if (view(TextLineBuffer()) != testing::fixture_line(52425, 0)) std::_Exit(5);
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s\n", failure.what());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST_F(StartupTest, TheMagazineReadsThroughTheOpeningMadeBeforeTheScreen) {
    const auto bytes = testing::labelled_data_file();
    std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    open_data_file();
    // Gone from every place after it was opened: the opening still reads it.
    std::filesystem::rename("prism.dat", "elsewhere.dat");
    headless.type("ab");
    headless.push_key(key::f1);
    headless.push_key(key::enter);
    EXPECT_THROW(run_magazine(), ScriptExhausted);
    read_text_line(52425, 0);
    EXPECT_EQ(view(TextLineBuffer()), testing::fixture_line(52425, 0));
    EXPECT_FALSE(std::filesystem::exists("prism.dat")) << "the data file must not be created";
}

TEST(DataFileLookup, TheInstalledDataFolderIsFoundFromTheProgramsOwnFolder) {
    const auto here = std::filesystem::current_path();
    EXPECT_EQ(data_file_candidates("/opt/prism/bin/prism"),
              (std::vector<std::filesystem::path>{here / "prism.dat", "/opt/prism/bin/prism.dat", "/opt/prism/share/prism/prism.dat"}));
    EXPECT_EQ(data_file_candidates(""), std::vector<std::filesystem::path>{here / "prism.dat"});
}

TEST_F(StartupTest, RunsTheIntroThenTheChooserThenTheFirstMenu) {
    const auto bytes = testing::labelled_data_file();
    std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    shell_state().scroll_delay = 0;
    headless.type("ab");             // the intro drops the first key; the second stops the scroll
    headless.push_key(key::f1);      // the intro's last wait takes the whole key
    headless.push_key(key::down);    // the chooser: second theme
    headless.push_key(key::enter);
    EXPECT_THROW(run_magazine(), ScriptExhausted);  // waiting in the main menu

    const auto& state = shell_state();
    EXPECT_EQ(state.scroll_delay, 125);
    EXPECT_EQ(state.reader_colour, 7);
    EXPECT_EQ(state.image_set, 2);
    EXPECT_EQ(state.main_selection, 1);
    EXPECT_FALSE(model().cursor_visible);
    // Intro: fade out, one row at the fixed pace; chooser: out and in; main screen: out and in.
    std::vector<long> expected(22, 200);
    expected.push_back(375);
    expected.insert(expected.end(), 88, 200);
    EXPECT_EQ(delay_counts(), expected);
    // prism.dat stays open as file #1.
    read_text_line(52425, 0);
    EXPECT_EQ(view(TextLineBuffer()), testing::fixture_line(52425, 0));
}

}  // namespace
}  // namespace prism
