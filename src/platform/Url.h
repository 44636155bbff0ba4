#pragma once
// Opening links (the project's page, the software centre's page of the game) with
// the desktop's opener without ever handing the URL to a shell.
#include <string>
#include <string_view>

namespace tt {

// Keeps RFC 3986 unreserved bytes (A-Z a-z 0-9 - . _ ~); everything else becomes %XX (upper case).
std::string PercentEncode(std::string_view value);

// Starts `opener` (looked up on PATH unless it holds a '/') with the URL as its
// only argument. Only absolute http(s) URLs and appstream://<component id> are
// passed on; others are refused.
// Returns the child pid, or -1 after one log line. Never waits for the child.
int OpenUrl(const std::string& url, const std::string& opener = "xdg-open");

// Whether the desktop names a program for links of this scheme ("appstream": a
// software centre), as the opener would find it: the mimeapps.list files and the
// applications' mimeinfo.cache of the XDG config and data folders, for a desktop
// file that is there.
bool HasSchemeHandler(std::string_view scheme);

// Reaps finished openers without blocking; the engine calls it once a frame.
void ReapOpeners();

}  // namespace tt
