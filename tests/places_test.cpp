// Links to places: their names, and the walk from the start that a link
// replays, landing where it names and leaving by Esc as if walked there.
#include "console/keys.hpp"
#include "magazine_run.hpp"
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

using LinkTest = testing::MagazineRun;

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
        const auto named = parse_place(c.name);
        ASSERT_TRUE(named);
        auto walk = keys_to_reach(*named);
        ASSERT_FALSE(play(walk));
        EXPECT_EQ(place(), c.name);
        EXPECT_TRUE(find(c.shown)) << c.shown;
        walk.emplace_back(key::escape);
        ASSERT_FALSE(play(walk));
        EXPECT_EQ(place(), c.after_esc);
    }
}

}  // namespace
}  // namespace prism
