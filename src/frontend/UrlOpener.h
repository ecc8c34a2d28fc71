#pragma once

#include <string>

namespace Velmora::Frontend {

// Opens an address in the user's web browser without waiting for it: on the desktop it starts
// "xdg-open <url>" directly (no shell sees the address), in the browser it opens a new tab.
// The front end installs it as the application's URL launcher.
bool OpenInBrowser(const std::string& url);

} // namespace Velmora::Frontend
