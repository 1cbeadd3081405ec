// The console's output files: the side file is created only where nothing
// stands (bar a stale side file of ours), a file left open keeps the earlier
// one, and in the never-replacing mode a taken name gets a number, never
// the same one twice, even for two programs at once.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data_file_fixture.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::ScreenTest {
protected:
    std::string at(const std::string& name) const { return (folder.path() / name).string(); }
    static std::string slurp(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.path())) found.insert(entry.path().filename().string());
        return found;
    }
    testing::TemporaryFolder folder;
};

TEST(NumberedFileName, TheNumberGoesBeforeTheExtension) {
    const std::tuple<std::string_view, int, std::string_view> cases[] = {
        {"Ab-arti.app", 1, "Ab-arti.app"},   {"Ab-arti.app", 2, "Ab-arti-2.app"}, {"Ab-arti.app", 17, "Ab-arti-17.app"},
        {"Ab-arti.app.part", 2, "Ab-arti.app-2.part"}, {"plain", 3, "plain-3"}, {".hidden", 2, ".hidden-2"},
        {"A .app", 2, "A -2.app"},
    };
    for (auto [name, number, numbered] : cases) EXPECT_EQ(numbered_file_name(name, number), numbered) << name << " " << number;
}

// Whatever stands at the side file's name is never written through or
// removed, unless it is a plain side file of one name, left by a run that
// never ended.
TEST_F(OutputFileTest, TheSideFileIsCreatedOnlyWhereNothingOfAnyoneElsesStands) {
    enum class Thing { stale_side_file, symbolic_link, dangling_link, hard_link, named_pipe, directory };
    struct Case {
        const char* what;
        Thing thing;
        bool opens;
    };
    const Case cases[] = {
        {"a stale side file", Thing::stale_side_file, true},
        {"a symbolic link", Thing::symbolic_link, false},
        {"a link to nowhere", Thing::dangling_link, false},
        {"a hard link", Thing::hard_link, false},
        {"a named pipe", Thing::named_pipe, false},
        {"a folder", Thing::directory, false},
    };
    const std::string side = at("Ze-arti.app.part");
    for (const auto& c : cases) {
        attach_platform(headless);
        write("target", "precious");
        write("Ze-arti.app", "the earlier application");
        switch (c.thing) {
        case Thing::stale_side_file: write("Ze-arti.app.part", "half an application"); break;
        case Thing::symbolic_link: fs::create_symlink(at("target"), side); break;
        case Thing::dangling_link: fs::create_symlink(at("nowhere"), side); break;
        case Thing::hard_link: fs::create_hard_link(at("target"), side); break;
        case Thing::named_pipe: ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0); break;
        case Thing::directory: fs::create_directory(side); break;
        }
        const auto standing_before = fs::symlink_status(side).type();
        try {
            open_output(at("Ze-arti.app"), 2);
            EXPECT_TRUE(c.opens) << c.what << ": opened";
            print_to(2, "new", newline);
            close_file(2);
            EXPECT_EQ(slurp(at("Ze-arti.app")), "new\r\n") << c.what;
        } catch (const ConsoleFailure& failure) {
            EXPECT_FALSE(c.opens) << c.what << ": " << failure.what();
            EXPECT_STREQ(failure.what(), "Path/File access error") << c.what;
            EXPECT_EQ(fs::symlink_status(side).type(), standing_before) << c.what;
            EXPECT_EQ(slurp(at("Ze-arti.app")), "the earlier application") << c.what;
        }
        EXPECT_EQ(slurp(at("target")), "precious") << c.what;
        fs::remove_all(side);
        fs::remove(at("Ze-arti.app"));
    }
}

// Ended without a close (an interrupt, a hang-up or a failure unwinds
// through close_all_files; a signal leaves the files as they are): the
// earlier file is whole, the answers are in the side file, and the page
// is offered nothing.
TEST_F(OutputFileTest, AnOutputNeverClosedLeavesTheEarlierFileAndItsSideFile) {
    write("Ze-arti.app", "the earlier application");
    open_output(at("Ze-arti.app"), 2);
    print_to(2, "Handle:             Zed", newline);
    close_all_files();
    EXPECT_EQ(slurp(at("Ze-arti.app")), "the earlier application");
    EXPECT_EQ(slurp(at("Ze-arti.app.part")), "Handle:             Zed\r\n");
    EXPECT_TRUE(headless.closed_outputs.empty());
}

// Never replacing: the first free name, whatever holds the others (a file,
// a link, even one to nowhere, a folder); the side files are numbered the
// same way and are no obstacle to the final names.
TEST_F(OutputFileTest, NeverReplacingGivesATakenNameTheFirstFreeNumber) {
    struct Case {
        const char* what;
        std::vector<std::string> taken;
        std::string side, written;
    };
    const Case cases[] = {
        {"a free name", {}, "Ab-arti.app.part", "Ab-arti.app"},
        {"the name taken", {"Ab-arti.app"}, "Ab-arti.app.part", "Ab-arti-2.app"},
        {"three taken", {"Ab-arti.app", "Ab-arti-2.app", "Ab-arti-3.app"}, "Ab-arti.app.part", "Ab-arti-4.app"},
        {"a gap", {"Ab-arti.app", "Ab-arti-3.app"}, "Ab-arti.app.part", "Ab-arti-2.app"},
        {"a side file in progress", {"Ab-arti.app.part"}, "Ab-arti-2.app.part", "Ab-arti.app"},
        {"a link to nowhere", {"@Ab-arti.app"}, "Ab-arti.app.part", "Ab-arti-2.app"},
        {"a folder", {"/Ab-arti.app"}, "Ab-arti.app.part", "Ab-arti-2.app"},
        {"other forms and initials", {"Ab-cour.app", "AB-arti.app"}, "Ab-arti.app.part", "Ab-arti.app"},
    };
    for (const auto& c : cases) {
        attach_platform(headless);
        for (const auto& name : c.taken) {
            if (name[0] == '@')
                fs::create_symlink(at("nowhere"), at(name.substr(1)));
            else if (name[0] == '/')
                fs::create_directory(at(name.substr(1)));
            else
                write(name, "someone else's");
        }
        open_output(at("Ab-arti.app"), 2, Replacing::never);
        print_to(2, "mine", newline);
        EXPECT_EQ(slurp(at(c.side)), "mine\r\n") << c.what;
        EXPECT_EQ(close_file(2), at(c.written)) << c.what;
        EXPECT_EQ(slurp(at(c.written)), "mine\r\n") << c.what;
        for (const auto& name : c.taken) {
            if (name[0] != '@' && name[0] != '/') {
                EXPECT_EQ(slurp(at(name)), "someone else's") << c.what << ": " << name;
            }
        }
        EXPECT_EQ(headless.closed_outputs, std::vector<std::string>{at(c.written)}) << c.what;
        headless.closed_outputs.clear();
        for (const auto& name : names()) fs::remove_all(folder.path() / name);
    }
}

// Programs started at once, each writing one application of the same name:
// every one ends up under a name of its own, whole.
TEST_F(OutputFileTest, ProgramsAtOnceNeverTakeTheSameName) {
    constexpr int programs = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < programs; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 0;
            try {
                HeadlessPlatform own;
                attach_platform(own);
                open_output(at("Ab-arti.app"), 2, Replacing::never);
                for (int line = 0; line < 50; ++line) print_to(2, "program " + std::to_string(i), newline);
                close_file(2);
            } catch (...) {
                status = 1;
            }
            std::_Exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> expected, programs_seen;
    for (int n = 1; n <= programs; ++n) expected.insert(numbered_file_name("Ab-arti.app", n));
    EXPECT_EQ(names(), expected);
    for (const auto& name : names()) {
        const auto text = slurp(at(name));
        const auto first = text.substr(0, text.find("\r\n"));
        std::string whole;
        for (int line = 0; line < 50; ++line) whole += first + "\r\n";
        EXPECT_EQ(text, whole) << name;
        programs_seen.insert(first);
    }
    EXPECT_EQ(programs_seen.size(), static_cast<std::size_t>(programs));
}

}  // namespace
}  // namespace prism
