#pragma once
// CloudSettings: the "cloud" section of the player's settings file,
// $XDG_CONFIG_HOME/quillo/settings.json (default ~/.config/quillo/settings.json):
//
//   {"cloud": {"endpoint": "https://cloud.example.net",
//              "account": {"name": "alice", "password": "...", "create": true},
//              "linkCode": "ABCDE-FGHJK",
//              "timeoutSeconds": 5}}
//
// Every key is optional. Without an endpoint the game stays offline. "http://" is accepted for a
// service on this machine only. "account" is the player's own account of ours (the desktop's
// platform sign-in); without one the device's random identifier signs in. "linkCode" joins this
// device to the account that made the code; it is removed from the file once it has been used.
//
// The password is read once: after the account has signed in with it, only the session's refresh
// token is kept, in "cloud-session" in the save folder (mode 0600, see kept_session.h), and
// "password" is removed from the file (the other keys stay, in their order). Later starts resume
// that session without a password; when the service refuses it, the file is deleted and the
// player signs in again by putting the password back here. The device identifier is kept in
// "cloud-device-id" in the save folder (device_identity.h). Copies of a damaged settings file
// (settings.json.bak-<n>) are made readable by the player only.
// The rest of the file belongs to the other settings (game/settings/game_settings.h) and is left
// as it is; the file is read and rewritten through engine/platform/settings_file.h.
#include <filesystem>
#include <string>

struct CloudSettings {
    std::string endpoint;
    std::string accountName;
    std::string accountPassword;  // a secret: never logged, never written by the game
    bool createAccount = true;
    std::string linkCode;
    int timeoutSeconds = 5;

    bool HasAccount() const { return !accountName.empty() && !accountPassword.empty(); }

    // $XDG_CONFIG_HOME/quillo/settings.json, else ~/.config/quillo/settings.json.
    static std::filesystem::path DefaultPath();
    // Reads the "cloud" section. A missing file or section gives the defaults (offline). A file
    // that cannot be read, or a malformed section, gives the defaults too, with the reason in
    // `problem`; `warning` tells of a usable section with something to fix (a password file that
    // others can read).
    static CloudSettings Load(const std::filesystem::path& file, std::string& problem, std::string& warning);
    // Removes "cloud"/"linkCode" from the file, keeping every other key and their order. False
    // with `problem` when the file could not be rewritten.
    static bool ForgetLinkCode(const std::filesystem::path& file, std::string& problem);
    // Removes "cloud"/"account"/"password" the same way, once the account's session is kept.
    static bool ForgetPassword(const std::filesystem::path& file, std::string& problem);
};
