// Process-wide values shared by the windows. All are used on the user-interface thread only.
#pragma once

class TForm1;
class TForm2;
class TForm3;

// The build's sales channel; the launcher's constructor sets it (0 starts the debug mode).
extern int ChannelId;
// True from the launcher's construction until the first blank page has been styled.
extern bool IsFirstBlankPage;
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
// The game window's exit timer count and the close-countdown window's seconds.
extern int ExitTicks;
extern int CloseTipSeconds;
