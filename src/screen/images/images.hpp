// The magazine's 36 built-in screens, one accessor each. The streams are
// crunched at build time from the sources in art/.
#pragma once

#include "screen/image.hpp"

namespace prism {

// Each call returns a small handle by value; it refers to the code stream, past the 6-byte header,
// and owns nothing.
ScreenImage ThemeChooser();
ScreenImage MainScreen0();
ScreenImage MainScreen1();
ScreenImage MainScreen2();
ScreenImage MainScreen3();
ScreenImage MainScreen4();
ScreenImage MenuBackdrop0();
ScreenImage MenuBackdrop1();
ScreenImage MenuBackdrop2();
ScreenImage MenuBackdrop3();
ScreenImage MenuBackdrop4();
ScreenImage HelpScreen();
ScreenImage GreetzMenu0();
ScreenImage GreetzMenu1();
ScreenImage GreetzMenu2();
ScreenImage GreetzMenu3();
ScreenImage GreetzMenu4();
ScreenImage GreetingsScreen();
// The main menu paints this at byte 1650, over the menu, and puts the backdrop back when the box
// closes without leaving.
ScreenImage ExitBox();
// Painted on a cleared screen, between a fade out and a fade in, just before the program ends.
ScreenImage EndCredits();
ScreenImage IntroductionMenu();
ScreenImage ArticlesMenu();
ScreenImage LiteratureMenu();
ScreenImage ReviewsMenu();
ScreenImage ApplicationsMenu();
ScreenImage NotesFrame();
ScreenImage ReaderFrame();
ScreenImage ReaderFooterB();
ScreenImage ReaderHelp();
ScreenImage RatingsScreen();
ScreenImage ViewerHelp();
ScreenImage SpeedPrompt();
ScreenImage ArtistForm();
ScreenImage CourierForm();
ScreenImage DistroForm();
ScreenImage WriterForm();

}  // namespace prism
