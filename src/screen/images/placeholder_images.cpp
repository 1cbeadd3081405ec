// Empty streams for every image, used only until the art is crunched.
#include "screen/images/images.hpp"

namespace prism {

namespace {
// A header with nothing behind it: width 80 + 0 * 256, height 25 + 0 * 256 and a stream length of
// 0.
constexpr std::uint8_t empty_image[6] = {80, 0, 25, 0, 0, 0};
}

// empty_image + 6 is the address just past the array, which may be held but not read. The u16
// before it is the zero length, and that tells a decoder to stop before the first byte.
#define PRISM_EMPTY_IMAGE(name) \
    ScreenImage name() { return {empty_image + 6}; }
// The names must match those in images.hpp: an accessor left out here leaves its callers without a
// definition at link time.
PRISM_EMPTY_IMAGE(ThemeChooser)
PRISM_EMPTY_IMAGE(MainScreen0)
PRISM_EMPTY_IMAGE(MainScreen1)
PRISM_EMPTY_IMAGE(MainScreen2)
PRISM_EMPTY_IMAGE(MainScreen3)
PRISM_EMPTY_IMAGE(MainScreen4)
PRISM_EMPTY_IMAGE(MenuBackdrop0)
PRISM_EMPTY_IMAGE(MenuBackdrop1)
PRISM_EMPTY_IMAGE(MenuBackdrop2)
PRISM_EMPTY_IMAGE(MenuBackdrop3)
PRISM_EMPTY_IMAGE(MenuBackdrop4)
PRISM_EMPTY_IMAGE(HelpScreen)
PRISM_EMPTY_IMAGE(GreetzMenu0)
PRISM_EMPTY_IMAGE(GreetzMenu1)
PRISM_EMPTY_IMAGE(GreetzMenu2)
PRISM_EMPTY_IMAGE(GreetzMenu3)
PRISM_EMPTY_IMAGE(GreetzMenu4)
PRISM_EMPTY_IMAGE(GreetingsScreen)
PRISM_EMPTY_IMAGE(ExitBox)
PRISM_EMPTY_IMAGE(EndCredits)
PRISM_EMPTY_IMAGE(IntroductionMenu)
PRISM_EMPTY_IMAGE(ArticlesMenu)
PRISM_EMPTY_IMAGE(LiteratureMenu)
PRISM_EMPTY_IMAGE(ReviewsMenu)
PRISM_EMPTY_IMAGE(ApplicationsMenu)
PRISM_EMPTY_IMAGE(NotesFrame)
PRISM_EMPTY_IMAGE(ReaderFrame)
PRISM_EMPTY_IMAGE(ReaderFooterB)
PRISM_EMPTY_IMAGE(ReaderHelp)
PRISM_EMPTY_IMAGE(RatingsScreen)
PRISM_EMPTY_IMAGE(ViewerHelp)
PRISM_EMPTY_IMAGE(SpeedPrompt)
PRISM_EMPTY_IMAGE(ArtistForm)
PRISM_EMPTY_IMAGE(CourierForm)
PRISM_EMPTY_IMAGE(DistroForm)
PRISM_EMPTY_IMAGE(WriterForm)

}  // namespace prism
