/*
 * Defines the shared values; the window pointers start out null.
 */
#include "app/globals.h"

int ChannelId = 0;
bool IsFirstBlankPage = false;
LauncherWindow* Form1 = nullptr;
GameWindow* Form2 = nullptr;
CloseCountdownWindow* Form3 = nullptr;
int ExitTicks = 2;
int CloseTipSeconds = 7;
