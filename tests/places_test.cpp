// Links to places: their names, and the walk from the start that a link
// replays, landing where it names and leaving by Esc as if walked there.
#include <fstream>

#include "console/keys.hpp"
#include "data_file_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/places.hpp"

namespace prism {
namespace {

TEST(PlaceNames, ReadBackAsTheyAreWritten) {
    const std::pair<std::string, Place> cases[] = {
        {"ravenwood", {1, 0, 0}},           {"amber", {4, 0, 0}},
        {"cobalt/articles", {3, 2, 0}},     {"cobalt/articles/5", {3, 2, 5}},
        {"phantom/gallery/10", {2, 4, 10}}, {"amber/applications/4", {4, 6, 4}},
        {"ravenwood/reviews/1", {1, 5, 1}}, {"phantom/introduction/4", {2, 1, 4}},
    };
    for (const auto& [name, place] : cases) {
        EXPECT_EQ(place_name(place), name);
        const auto parsed = parse_place(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(*parsed, place) << name;
    }
}

TEST(PlaceNames, AnythingElseIsNoPlace) {
    for (const char* name : {"", "cobalt/", "Cobalt", "cobalt/exit", "cobalt/articles/0", "cobalt/articles/10",
                             "phantom/gallery/11", "cobalt/articles/5x", "cobalt/articles/-1", "cobalt/articles/5/1",
                             "cobalt//5", "/articles/5", "cobalt/articles/99999999999999999999"})
        EXPECT_FALSE(parse_place(name)) << '"' << name << '"';
}

class LinkTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        const auto bytes = testing::labelled_data_file();
        std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        ScreenTest::TearDown();
    }
    void play(const std::vector<std::string>& script) {
        run = std::make_unique<HeadlessPlatform>();
        attach_platform(*run);
        for (const auto& k : script) run->push_key(k);
        EXPECT_THROW(run_magazine(), ScriptExhausted);
    }
    static bool shows(std::string_view text) {
        for (int row = 1; row <= 25; ++row)
            if (row_text(row).find(text) != std::string::npos) return true;
        return false;
    }
    testing::TemporaryFolder folder;
    std::filesystem::path previous;
    std::unique_ptr<HeadlessPlatform> run;
};

TEST_F(LinkTest, ALinkLandsOnItsPlaceAndEscLeadsBackAsWalked) {
    struct Case {
        std::string name;
        std::string shown;       // on the screen the link opens
        std::string after_esc;   // the place one Esc leads back to
    };
    const Case cases[] = {
        {"cobalt", main_menu_labels[0].data(), "cobalt"},  // Esc here opens the exit box
        {"amber/articles", main_menu_labels[1].data(), "amber"},
        {"amber/articles/5", std::to_string(section_menu(2).entries[4].offset) + ":0 ", "amber/articles"},
        {"phantom/literature/2", std::to_string(section_menu(3).entries[1].offset) + ":0 ", "phantom/literature"},
        {"ravenwood/introduction/4", "note 0 ", "ravenwood/introduction"},
        {"cobalt/gallery/7", testing::piece_label(7, 0), "cobalt/gallery"},
        {"cobalt/gallery", "Overall Winner", "cobalt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = parse_place(c.name);
        ASSERT_TRUE(place);
        auto walk = keys_to_reach(*place);
        play(walk);
        ASSERT_FALSE(run->places.empty());
        EXPECT_EQ(run->places.back(), c.name);
        EXPECT_TRUE(shows(c.shown)) << c.shown;
        walk.emplace_back(key::escape);
        play(walk);
        EXPECT_EQ(run->places.back(), c.after_esc);
    }
}

}  // namespace
}  // namespace prism
