#include "app/globals.h"

int ChannelId = 0;
bool IsFirstBlankPage = false;
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
int ExitTicks = 2;
int CloseTipSeconds = 7;
