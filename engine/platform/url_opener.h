#pragma once
// Opening a web address in the system browser.
//
// Only absolute http:// and https:// addresses with a host are opened (the scheme in any case);
// anything else — other schemes (file:, javascript:, mailto:, ...), relative paths, text with
// spaces or control characters, an option-like "-x" — is refused and logged. The browser is
// started directly as a program with the address as its one argument (no shell is involved, so
// nothing in the address is ever interpreted as a command), and OpenUrl does not wait for it.
//
// The launcher is replaceable (tests, platforms with their own browser call); the default one runs
// "xdg-open" (macOS: "open") found on PATH.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Whether `url` is an address OpenUrl would hand to the launcher.
bool IsOpenableUrl(std::string_view url);

// Hands `url` to the launcher when it is openable. False when refused or when the launcher failed.
bool OpenUrl(std::string_view url);

// Receives an address already checked by OpenUrl; returns whether the browser was started.
using UrlLauncher = std::function<bool(const std::string& url)>;
// Replaces the launcher (an empty one restores the default). Returns the previous one.
UrlLauncher SetUrlLauncher(UrlLauncher launcher);

}  // namespace engine
