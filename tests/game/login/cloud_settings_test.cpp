// The "cloud" section of the settings file and the device identifier.
#include "game/login/cloud_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "game/login/device_identity.h"
#include "tests/server/cloud_test_server.h"

namespace {

// Checks how the game's cloud settings are read from disk and rewritten, and how a device
// identifier is made and kept. Both tests work on real files in a fresh folder that they remove at
// their end. The settings test writes one document after another to the same path and loads each
// with the same problem and warning strings, so it relies on every load resetting both. The
// identifier test calls the loader repeatedly on two paths and compares what comes back.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CloudSettingsTest, TheCloudSectionIsReadCheckedAndItsUsedLinkCodeForgotten) {
    const auto folder = cloudtest::FreshFolder("settings");
    const auto file = folder / "settings.json";
    std::string problem, warning;

    // No file, no section: offline, and that is no problem.
    EXPECT_TRUE(CloudSettings::Load(file, problem, warning).endpoint.empty());
    EXPECT_TRUE(problem.empty());

    struct Case {
        const char* text;
        const char* endpoint;  // read
        const char* problem;   // or refused with this
    };
    const std::vector<Case> cases = {
        {R"({"volume":3})", "", ""},
        {R"({"cloud":{"endpoint":"https://cloud.example.net"}})", "https://cloud.example.net", ""},
        {R"({"cloud":{"endpoint":"http://127.0.0.1:8787","timeoutSeconds":2}})", "http://127.0.0.1:8787", ""},
        {R"({"cloud":{"endpoint":"http://cloud.example.net"}})", "", "/cloud/endpoint: plain http"},
        {R"({"cloud":{"endpoint":5}})", "", "/cloud/endpoint: must be a text"},
        {R"({"cloud":{"endpoint":"https://a.b","account":"alice"}})", "", "/cloud/account: must be an object"},
        {R"({"cloud":{"endpoint":"https://a.b","timeoutSeconds":0}})", "", "/cloud/timeoutSeconds"},
        {R"({"cloud":[]})", "", "/cloud: must be an object"},
        {"not json", "", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file, std::ios::trunc) << c.text;
        const CloudSettings s = CloudSettings::Load(file, problem, warning);
        EXPECT_EQ(s.endpoint, c.endpoint);
        // An empty expected text is found at position 0 of any string, so this line proves nothing
        // for the accepted cases; the next one makes sure they report no problem.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(problem.empty(), std::string(c.problem).empty());
    }

    std::ofstream(file, std::ios::trunc)
        << R"({"audio":{"music":0.2},"cloud":{"endpoint":"https://a.b","account":{"name":"alice","password":"pw-long-enough","create":false},"linkCode":"ABCDE-FGHJK","futureKey":1},"zzz":true})";
    ::chmod(file.c_str(), 0644);
    // Mode 0644 lets group and others read the password. That gives a warning, not a problem, so
    // the account and the link code are still read.
    const CloudSettings s = CloudSettings::Load(file, problem, warning);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_TRUE(s.HasAccount());
    EXPECT_FALSE(s.createAccount);
    EXPECT_EQ(s.linkCode, "ABCDE-FGHJK");
    EXPECT_NE(warning.find("chmod 600"), std::string::npos) << "a password that others can read";
    ::chmod(file.c_str(), 0600);
    CloudSettings::Load(file, problem, warning);
    EXPECT_TRUE(warning.empty());

    ASSERT_TRUE(CloudSettings::ForgetLinkCode(file, problem)) << problem;
    nlohmann::ordered_json after = nlohmann::ordered_json::parse(ReadAll(file));
    EXPECT_FALSE(after["cloud"].contains("linkCode"));
    EXPECT_EQ(after["cloud"]["futureKey"], 1);
    EXPECT_EQ(after["audio"]["music"], 0.2);
    EXPECT_EQ(after.begin().key(), "audio") << "the keys keep their order";
    // Zeroed first, so a failed stat leaves mode 0 and the check below fails instead of reading
    // garbage.
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The mask drops the file type bits. Rewriting the file must not widen the 0600 set above, as
    // the password is still in it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::filesystem::remove_all(folder);
}

TEST(DeviceIdentityTest, ARandomIdentifierIsMadeOnceAndKeptPrivately) {
    const auto folder = cloudtest::FreshFolder("device");
    std::string problem;
    const std::string first = DeviceIdentity::LoadOrCreate(folder / "a" / DeviceIdentity::kFileName, problem);
    ASSERT_EQ(first.size(), 43u) << problem;
    EXPECT_EQ(DeviceIdentity::LoadOrCreate(folder / "a" / DeviceIdentity::kFileName, problem), first);
    // A second path gets a different identifier, so it cannot be a fixed value derived from the
    // machine.
    EXPECT_NE(DeviceIdentity::LoadOrCreate(folder / "b" / DeviceIdentity::kFileName, problem), first);
    struct stat info {};
    ::stat((folder / "a" / DeviceIdentity::kFileName).c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A damaged file gets a new identifier.
    std::ofstream(folder / "a" / DeviceIdentity::kFileName, std::ios::trunc) << "short";
    // The five characters written above are not a full identifier of 43, so the loader must
    // replace them instead of returning them.
    const std::string replaced = DeviceIdentity::LoadOrCreate(folder / "a" / DeviceIdentity::kFileName, problem);
    EXPECT_EQ(replaced.size(), 43u);
    EXPECT_NE(replaced, first);
    const auto login = DeviceIdentity::Login(replaced);
    EXPECT_EQ(login.deviceId, replaced);
    EXPECT_FALSE(login.model.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
