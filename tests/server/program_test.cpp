// The quillo-cloud program itself: its flags, its config file, and a real start and stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/config.h"
#include "tests/server/cloud_test_server.h"

// Tests the server program at two levels: its command line and config parsing in this process,
// then the built binary as a child process. The second test drives Spawn, Wait and ReadAll
// together: Spawn sends the child's output to files, Wait collects its exit code, and ReadAll
// turns the files into text to search. The child's free port is known only from that output, so
// the test has to read it there before it can connect a client.
extern char** environ;

namespace {

TEST(CloudConfigTest, FlagsAndFileAreCheckedAndTheFlagsWin) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* error;
    };
    // "9000" fails for want of an address, and 70000 because a port ends at 65535. A bare "--db"
    // stands for a flag at the end of the line with its value left off.
    const std::vector<Case> cases = {
        {{"--listen", "0.0.0.0:9000"}, true, ""},
        {{"--listen", "[::1]:9000"}, true, ""},
        {{"--listen", "9000"}, false, "--listen needs ADDR:PORT"},
        {{"--listen", "host:70000"}, false, "--listen needs ADDR:PORT"},
        {{"--threads", "0"}, false, "--threads"},
        {{"--db"}, false, "--db needs a value"},
        {{"--bogus", "1"}, false, "unknown flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // The parser gets a main-style argv, so the program's name must fill slot 0 ahead of the
        // flags under test.
        std::vector<const char*> argv = {"quillo-cloud"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        cloud::ServerConfig config;
        bool help = false;
        std::string error;
        EXPECT_EQ(cloud::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), config, help, error), c.ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    cloud::ServerConfig defaults;
    EXPECT_EQ(defaults.host, "127.0.0.1") << "loopback unless told otherwise";

    const auto folder = cloudtest::FreshFolder("config");
    const std::string file = (folder / "cloud.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // parser opens the file.
    std::ofstream(file) << R"({"listen":"127.0.0.1:7000","db":"sqlite:/x.db","rateLimits":{"perAccount":{"perSecond":5,"burst":9}},
                              "titleData":{"motd":"hi"},"passwordHash":{"opsLimit":3,"memLimitKiB":1024}})";
    // Both sources name a listen address: the file says port 7000 and the flag 7001, so the 7001
    // expected below shows that the flag wins. The other settings come from the file alone.
    const char* argv[] = {"quillo-cloud", "--config", file.c_str(), "--listen", "127.0.0.1:7001"};
    cloud::ServerConfig config;
    bool help = false;
    std::string error;
    ASSERT_TRUE(cloud::ParseCommandLine(5, argv, config, help, error)) << error;
    EXPECT_EQ(config.port, 7001);
    EXPECT_EQ(config.db, "sqlite:/x.db");
    EXPECT_EQ(config.perAccount.burst, 9);
    EXPECT_EQ(config.titleData.at("motd"), "hi");
    // The file gives KiB and the config holds bytes: 1024 KiB becomes 1,048,576.
    EXPECT_EQ(config.passwordCost.memLimitBytes, 1024u * 1024u);

    // In order: a misspelt key, a number given as text, a burst of zero, a title value that is not
    // text, and a top level that is not an object.
    for (const char* bad : {R"({"lisen":"x"})", R"({"threads":"8"})", R"({"rateLimits":{"perAddress":{"burst":0}}})",
                            R"({"titleData":{"a":1}})", "[]"}) {
        SCOPED_TRACE(bad);
        std::ofstream(file, std::ios::trunc) << bad;
        EXPECT_FALSE(cloud::LoadConfigFile(file, config, error));
    }
    std::filesystem::remove_all(folder);
}

// A file that cannot be opened reads as an empty string, so the polling loop below may call this
// before there is any output.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the program with its output in files; returns its pid.
pid_t Spawn(std::vector<std::string> args, const std::filesystem::path& out, const std::filesystem::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are the child's stdout and stderr. O_TRUNC lets successive runs share
    // the same two files without seeing each other's text.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The program's name goes in before any pointer is taken: inserting later would move the
    // strings and leave argv pointing at old storage.
    args.insert(args.begin(), QUILLO_CLOUD_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn(&pid, QUILLO_CLOUD_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Blocks until the child ends. A child killed by a signal gives -1, so a server that dies of
// SIGTERM instead of shutting down cannot pass for exit code 0.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CloudProgramTest, HelpBadFlagsAndAServeUntilTerminated) {
    const auto folder = cloudtest::FreshFolder("program");
    EXPECT_EQ(Wait(Spawn({"--help"}, folder / "out", folder / "err")), 0);
    EXPECT_NE(ReadAll(folder / "out").find("usage: quillo-cloud"), std::string::npos);
    EXPECT_EQ(Wait(Spawn({"--listen", "nonsense"}, folder / "out", folder / "err")), 2);
    EXPECT_NE(ReadAll(folder / "err").find("--listen needs ADDR:PORT"), std::string::npos);

    const pid_t server =
        Spawn({"--listen", "127.0.0.1:0", "--db", "sqlite:" + (folder / "data" / "c.db").string()}, folder / "out",
              folder / "err");
    int port = 0;
    // Up to 500 tries 10 ms apart, so about five seconds for the server to come up.
    for (int i = 0; i < 500 && port == 0; ++i) {
        const std::string out = ReadAll(folder / "out");
        const auto at = out.find("127.0.0.1:");
        if (at != std::string::npos && out.find(" (", at) != std::string::npos) port = std::stoi(out.substr(at + 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(port, 0) << ReadAll(folder / "err");
    cloudtest::RawClient client(port);
    EXPECT_EQ(client.Call("GET", "/v1/health").status, 200);
    const std::string device = cloudtest::UniqueDeviceId();
    cloudtest::Reply login = client.LoginDevice(device);
    EXPECT_EQ(login.status, 200);
    // The log is read only after the server has exited, when all its lines are in the file.
    kill(server, SIGTERM);
    EXPECT_EQ(Wait(server), 0);
    const std::string log = ReadAll(folder / "err");
    EXPECT_NE(log.find("POST /v1/login/device 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(device), std::string::npos);
    // An empty token would be found at position 0, so this also fails if the login returned none.
    EXPECT_EQ(log.find(cloudtest::Token(login)), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "c.db"));
    std::filesystem::remove_all(folder);
}

}  // namespace
