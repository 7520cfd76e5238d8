#pragma once
// Qt draws nothing on a screen of fewer than 16 colour bits, and its widgets
// crash trying, so the program cannot run there. Started from the desktop's
// menu, a line on stderr reaches nobody: the refusal is also shown in a
// window that the X server draws by itself, in two colours, at any depth.

#include <string>

// Shows why the program cannot run on an X screen of Depth colour bits, in a
// window titled Title, until the user presses a key, clicks its button or
// closes it. Returns at once where no X display can be opened.
void ShowScreenDepthRefusal(const std::string& Title, int Depth);
