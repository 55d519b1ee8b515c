#include "game/login/cloud_settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/http_cloud_service.h"

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& problem) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        problem = file.string() + ": cannot be read";
        return false;
    }
    if (size > kMaxFileBytes) {
        problem = file.string() + ": too large for a settings file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (!in && !in.eof()) {
        problem = file.string() + ": cannot be read";
        return false;
    }
    text = s.str();
    return true;
}

bool Text(const nlohmann::ordered_json& section, const char* key, std::string& out, std::string& problem,
          const std::string& where) {
    if (!section.contains(key)) return true;
    if (!section[key].is_string()) {
        problem = where + "/" + key + ": must be a text";
        return false;
    }
    out = section[key].get<std::string>();
    return true;
}

}  // namespace

std::filesystem::path CloudSettings::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "quillo" / "settings.json";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "quillo" / "settings.json";
    return std::filesystem::path("quillo-settings.json");
}

CloudSettings CloudSettings::Load(const std::filesystem::path& file, std::string& problem, std::string& warning) {
    problem.clear();
    warning.clear();
    CloudSettings out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return out;
    std::string text;
    if (!ReadFile(file, text, problem)) return out;
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = file.string() + ": not a JSON object";
        return out;
    }
    if (!doc.contains("cloud")) return out;
    const auto& cloud = doc["cloud"];
    const std::string where = file.string() + ": /cloud";
    if (!cloud.is_object()) {
        problem = where + ": must be an object";
        return out;
    }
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
        if (!t.is_number_integer() || t.get<long long>() < 1 || t.get<long long>() > 60) {
            problem = where + "/timeoutSeconds: must be a whole number from 1 to 60";
            return out;
        }
        read.timeoutSeconds = t.get<int>();
    }
    std::string endpointProblem;
    if (!read.endpoint.empty() && !engine::services::HttpCloudService::AcceptsEndpoint(read.endpoint, endpointProblem)) {
        problem = where + "/endpoint: " + endpointProblem;
        return out;
    }
    if (read.HasAccount()) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
            warning = file.string() + " holds a password and others can read it: chmod 600 it";
    }
    return read;
}

bool CloudSettings::ForgetLinkCode(const std::filesystem::path& file, std::string& problem) {
    std::string text;
    if (!ReadFile(file, text, problem)) return false;
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = file.string() + ": not a JSON object";
        return false;
    }
    if (!doc.contains("cloud") || !doc["cloud"].is_object() || !doc["cloud"].contains("linkCode")) return true;
    doc["cloud"].erase("linkCode");
    // Written beside the file and renamed over it, with the file's own permissions.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        if (!out) {
            problem = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(temporary, std::filesystem::status(file, ec).permissions(), ec);
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        problem = file.string() + ": cannot be replaced (" + ec.message() + ")";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
