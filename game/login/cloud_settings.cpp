/*
 * Reads the cloud section of the settings file and later removes single values from it. Load() is
 * all or nothing: it fills a second object and returns that one only when its checks have passed,
 * otherwise the defaults with `problem` set. A missing file, section or key is not a problem and
 * leaves the defaults standing. ForgetLinkCode() and ForgetPassword() share one helper that loads
 * the file, erases one JSON pointer and saves.
 */
#include "game/login/cloud_settings.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/platform/settings_file.h"
#include "engine/services/http_cloud_service.h"

namespace {

// The cloud section does not depend on the file's format version.
constexpr int kAnyVersion = 1 << 30;

// Reads the file through the settings store; false with `problem` when it is damaged.
bool Read(engine::SettingsFile& settings, std::string& problem) {
    if (settings.Load()) return true;
    if (settings.FileDamage() == engine::SettingsFile::Damage::Unreadable)
        problem = settings.File().string() + ": cannot be read";
    else
        problem = settings.File().string() + ": not a JSON object";
    return false;
}

bool Text(const nlohmann::ordered_json& section, const char* key, std::string& out, std::string& problem,
          const std::string& where) {
    // An absent key is a success that leaves `out` alone, so the caller's default stands. The test
    // must also come first because operator[] on a const JSON object requires the key to exist. A
    // JSON null counts as present and is refused below.
    if (!section.contains(key)) return true;
    if (!section[key].is_string()) {
        problem = where + "/" + key + ": must be a text";
        return false;
    }
    out = section[key].get<std::string>();
    return true;
}

}  // namespace

std::filesystem::path CloudSettings::DefaultPath() { return engine::SettingsFile::DefaultPath("quillo"); }

CloudSettings CloudSettings::Load(const std::filesystem::path& file, std::string& problem, std::string& warning) {
    problem.clear();
    warning.clear();
    CloudSettings out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return out;
    engine::SettingsFile settings(file, kAnyVersion);
    if (!Read(settings, problem)) return out;
    const auto& doc = settings.Document();
    if (!doc.contains("cloud")) return out;
    const auto& cloud = doc["cloud"];
    const std::string where = file.string() + ": /cloud";
    if (!cloud.is_object()) {
        problem = where + ": must be an object";
        return out;
    }
    // Values go into `read` while a failed check returns the untouched `out`, so a half-read
    // section does not take effect: a timeoutSeconds of 0 drops a valid endpoint too.
    CloudSettings read;
    if (!Text(cloud, "endpoint", read.endpoint, problem, where) || !Text(cloud, "linkCode", read.linkCode, problem, where))
        return out;
    if (cloud.contains("account")) {
        const auto& account = cloud["account"];
        if (!account.is_object()) {
            problem = where + "/account: must be an object";
            return out;
        }
        if (!Text(account, "name", read.accountName, problem, where + "/account") ||
            !Text(account, "password", read.accountPassword, problem, where + "/account"))
            return out;
        if (account.contains("create")) {
            if (!account["create"].is_boolean()) {
                problem = where + "/account/create: must be true or false";
                return out;
            }
            read.createAccount = account["create"].get<bool>();
        }
    }
    if (cloud.contains("timeoutSeconds")) {
        const auto& t = cloud["timeoutSeconds"];
        // The type is tested before the value, and the range before narrowing to int. 5.0 is
        // refused as a float, 0 and 61 by the range, and 4294967301, which would wrap to 5 in 32
        // bits, is refused as well.
        if (!t.is_number_integer() || t.get<long long>() < 1 || t.get<long long>() > 60) {
            problem = where + "/timeoutSeconds: must be a whole number from 1 to 60";
            return out;
        }
        read.timeoutSeconds = t.get<int>();
    }
    std::string endpointProblem;
    // An empty endpoint is the offline choice, so it is not put to the client's check.
    if (!read.endpoint.empty() && !engine::services::HttpCloudService::AcceptsEndpoint(read.endpoint, endpointProblem)) {
        problem = where + "/endpoint: " + endpointProblem;
        return out;
    }
    if (read.HasAccount()) {
        struct stat info {};
        // 077 covers the permission bits of group and others: 0644 leaves 044 and warns, 0600
        // leaves 0. The settings are used either way, and a failed stat gives no warning.
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
            warning = file.string() + " holds a password and others can read it: chmod 600 it";
    }
    return read;
}

namespace {
// Removes one value from the file, keeping every other key and their order.
bool Forget(const std::filesystem::path& file, const char* pointer, std::string& problem) {
    // The file is read anew, so changes made to it since Load() are kept when it is written back.
    engine::SettingsFile settings(file, kAnyVersion);
    if (!Read(settings, problem)) return false;
    // A value that is already absent is a success without a write, so a repeated call changes
    // nothing.
    if (!settings.Find(pointer)) return true;
    // Written beside the file and renamed over it, with the file's own permissions.
    settings.Erase(pointer);
    return settings.Save(problem);
}
}  // namespace

bool CloudSettings::ForgetLinkCode(const std::filesystem::path& file, std::string& problem) {
    return Forget(file, "/cloud/linkCode", problem);
}

bool CloudSettings::ForgetPassword(const std::filesystem::path& file, std::string& problem) {
    return Forget(file, "/cloud/account/password", problem);
}
