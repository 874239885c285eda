// Process-wide values shared by the windows. All are used on the user-interface thread only.
#pragma once

class LauncherWindow;
class GameWindow;
class CloseCountdownWindow;

// The build's sales channel; the launcher's constructor sets it (0 starts the debug mode).
extern int ChannelId;
// True from the launcher's construction until the first blank page has been styled.
extern bool IsFirstBlankPage;
extern LauncherWindow* Form1;
extern GameWindow* Form2;
extern CloseCountdownWindow* Form3;
// The game window's exit timer count and the close-countdown window's seconds.
extern int ExitTicks;
extern int CloseTipSeconds;
