// The sealing key's source can change between runs on the same home: a
// session with gnome-keyring's Secret Service, then one without it (no
// session bus, or a bus on which the service is not up), then the keyring
// again. Each run of the store is a child process with its own environment.
#include <sodium.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "core/settings/paths.hpp"
#include "core/settings/seal_key.hpp"
#include "core/util/base64.hpp"
#include "keyring.hpp"
#include "temp_user.hpp"

namespace kx::settings::test {
namespace {

namespace fs = std::filesystem;

// What one run of the probe printed: item → its result.
using Report = std::map<std::string, std::string>;

// Splits each line at its first ": " only, so a result may contain more of them: "config: error
// protect: x" gives the item "config" with the result "error protect: x". Lines without the
// separator are skipped, a repeated item keeps its last result, and a last line without a newline
// still counts.
Report parse_report(const std::string& text) {
    Report report;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const std::size_t colon = line.find(": "); colon != std::string::npos)
            report[line.substr(0, colon)] = line.substr(colon + 2);
        start = end + 1;
    }
    return report;
}

// The child takes over the environment as it is at this call, so a test must choose the keyring
// setting first. A failed exit is reported with EXPECT because ASSERT cannot be used in a function
// that returns a value.
Report run_probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv{SETTINGS_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    const ChildRun run = run_child(argv);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return parse_report(run.out);
}

std::string digest(const Bytes& bytes) {
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, bytes.data(), bytes.size(), nullptr, 0);
    // 16 hash bytes become 32 hex digits, and the extra place holds the terminating zero that
    // sodium_bin2hex writes.
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// Reports are compared as whole maps, so an extra or missing item fails the test too. A storing
// run reports no token item; only a loading run does.
const Report kFirstRunStored{{"config", "stored"}, {"pin", "stored"}};
const Report kFirstRunLoaded{{"config", "value srv-1"}, {"token", "value tok-1"}, {"pin", "value PIN-1"}};

// How a run finds itself without the keyring.
enum class NoKeyring { no_session_bus, bus_without_the_service };

class KeySource : public TempUser {
protected:
    // The base class sets up the home first, because the folders below lie in it. The bus must be
    // up before the keyring daemon can join it. A skip or a failed assertion here keeps the test
    // body from running.
    void SetUp() override {
        TempUser::SetUp();
        for (const char* program : {"gnome-keyring-daemon", "dbus-daemon", "gdbus"})
            if (!on_path(program)) GTEST_SKIP() << program << " is not installed, so no Secret Service can run here";
        fs::create_directories(root_ / "keyring-bus");
        bus_ = std::make_unique<SessionBus>(root_ / "keyring-bus");
        ASSERT_FALSE(bus_->address().empty()) << "dbus-daemon did not start";
        keyring_ = std::make_unique<Keyring>(*bus_, root_ / "keyring-runtime");
        ASSERT_TRUE(keyring_->ready()) << "gnome-keyring-daemon did not come up on the bus";
    }

    // Only the variable changes: the bus and its keyring keep running, so a test can leave them
    // and come back to the same stored key.
    void use_keyring() { set_env("DBUS_SESSION_BUS_ADDRESS", bus_->address()); }

    void use_no_keyring(NoKeyring how) {
        if (how == NoKeyring::no_session_bus) {
            set_env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
            return;
        }
        fs::create_directories(root_ / "bare-bus");
        // A real bus with nothing of the keyring on it: connecting works, but asking for the
        // Secret Service finds none. This takes a different path from having no address at all.
        bare_bus_ = std::make_unique<SessionBus>(root_ / "bare-bus");
        ASSERT_FALSE(bare_bus_->address().empty());
        set_env("DBUS_SESSION_BUS_ADDRESS", bare_bus_->address());
    }

    // Every file the store keeps, with a digest of its bytes.
    std::map<fs::path, std::string> stored_files() const {
        std::map<fs::path, std::string> files;
        // Folders that do not exist yet are left out. The key folder is not among these, so tests
        // check the key file separately.
        for (const fs::path& dir : {settings_dir(), secrets_dir(), registry_dir()})
            if (fs::exists(dir))
                for (const fs::path& file : files_below(dir)) files[file] = digest(read_bytes(file));
        return files;
    }

    // Members are destroyed in reverse order, so the keyring daemon ends before the bus it is
    // connected to.
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<Keyring> keyring_;
    std::unique_ptr<SessionBus> bare_bus_;
};

using NoSecretService = TempUser;

TEST_F(NoSecretService, OnABusWithoutTheServiceAKeyFileIsMade) {
    if (!on_path("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
    SessionBus bus(root_);
    ASSERT_FALSE(bus.address().empty());
    set_env("DBUS_SESSION_BUS_ADDRESS", bus.address());

    // Nothing is sealed in this home yet, so making a key file is right here.
    // SealedSettingsSurviveARunWithoutTheKeyring covers the opposite case, where data sealed with
    // another key already exists.
    ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
    EXPECT_TRUE(fs::exists(key_file_path()));
    EXPECT_EQ(run_probe({"load"}), kFirstRunLoaded);
}

TEST_F(KeySource, SealedSettingsSurviveARunWithoutTheKeyring) {
    for (NoKeyring how : {NoKeyring::no_session_bus, NoKeyring::bus_without_the_service}) {
        SCOPED_TRACE(how == NoKeyring::no_session_bus ? "no session bus" : "a bus without the Secret Service");
        // Both rounds share one home, so the second must not find the first one's files. The
        // keyring itself is not reset.
        for (const fs::path& dir : {settings_dir(), secrets_dir(), registry_dir(), key_dir()}) fs::remove_all(dir);
        fs::create_directories(settings_dir());

        use_keyring();
        ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
        // A precondition for the rest: if the key were in a file, the run without the keyring
        // could simply read it.
        ASSERT_FALSE(fs::exists(key_file_path())) << "the key went to the Secret Service";
        const auto first_run_files = stored_files();

        use_no_keyring(how);
        // Unreadable settings and tokens count as absent, which only costs a new sign-in. The pin
        // must give an error instead, because reading it as absent would drop the check on the
        // server's certificate.
        const Report blind = run_probe({"load"});
        EXPECT_EQ(blind.at("config"), "none");
        EXPECT_EQ(blind.at("token"), "none");
        EXPECT_TRUE(blind.at("pin").starts_with("error cannot unseal the pinned server certificate"))
            << "an unreadable pin is not \"no pin\": " << blind.at("pin");
        EXPECT_NE(blind.at("pin").find("sealed with the key in the Secret Service"), std::string::npos)
            << "the blob names the source of its key: " << blind.at("pin");
        // What a new connection and sign-in would store in that run.
        const Report refused = run_probe({"store", "srv-2", "tok-2", "PIN-2"});
        EXPECT_TRUE(refused.at("config").starts_with("error protect: CryptProtectData: ")) << refused.at("config");
        EXPECT_TRUE(refused.at("pin").starts_with("error CryptProtectData: ")) << refused.at("pin");
        EXPECT_FALSE(fs::exists(key_file_path())) << "no second key was made";
        EXPECT_EQ(stored_files(), first_run_files) << "nothing was overwritten";

        use_keyring();
        // The first run's values come back, which shows that the failed run left both the files
        // and the key usable.
        EXPECT_EQ(run_probe({"load"}), kFirstRunLoaded);
    }
}

// The reverse order of the test above: the key starts in a file, and a keyring appears later.
TEST_F(KeySource, SealedSettingsSurviveTheKeyringComingAndGoing) {
    set_env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
    ASSERT_TRUE(fs::exists(key_file_path()));

    use_keyring();
    EXPECT_EQ(run_probe({"load"}), kFirstRunLoaded);
    // The report only says that storing worked, so the same expected map serves for the second set
    // of values.
    ASSERT_EQ(run_probe({"store", "srv-2", "tok-2", "PIN-2"}), kFirstRunStored);

    set_env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const Report second_run_loaded{{"config", "value srv-2"}, {"token", "value tok-2"}, {"pin", "value PIN-2"}};
    // The second set was stored while the keyring was up, yet it loads without it. So the store
    // went on using the key file instead of moving to a key in the Secret Service.
    EXPECT_EQ(run_probe({"load"}), second_run_loaded);
}

// The service answers but will not hand out the key. Taken for a missing key, this would lead to a
// new one that cannot open the stored data, so the errors must name the lock and the files must
// stay unchanged.
TEST_F(KeySource, ALockedKeyringIsNotAMissingKey) {
    use_keyring();
    ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
    const auto first_run_files = stored_files();
    ASSERT_TRUE(keyring_->lock_login_keyring());

    const Report locked = run_probe({"load"});
    EXPECT_NE(locked.at("pin").find("locked"), std::string::npos) << locked.at("pin");
    const Report refused = run_probe({"store", "srv-2", "tok-2", "PIN-2"});
    EXPECT_NE(refused.at("config").find("locked"), std::string::npos) << refused.at("config");
    EXPECT_NE(refused.at("pin").find("locked"), std::string::npos) << refused.at("pin");
    EXPECT_FALSE(fs::exists(key_file_path())) << "no second key was made";
    EXPECT_EQ(stored_files(), first_run_files);
}

// A key in the keyring that is not the Base64 of exactly a key's bytes is
// damaged: the store refuses it and makes no key file in its place.
TEST_F(KeySource, AKeyringKeyThatIsNotBase64OfAKeyIsDamaged) {
    // Only this test needs secret-tool, so the check is here and not in SetUp, where it would skip
    // the others as well.
    if (!on_path("secret-tool")) GTEST_SKIP() << "secret-tool is not installed";
    use_keyring();
    ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
    const std::string key_bytes(SealKey::kSize, 'k');
    // One secret that is not Base64 at all, then valid Base64 of one byte too few and of one byte
    // too many, so both sides of the exact length are covered.
    for (const std::string& secret :
         {std::string("not base64!"), util::encode_base64(key_bytes.substr(1)), util::encode_base64(key_bytes + "k")}) {
        // secret-tool replaces an item that has the same attributes, so these must match the ones
        // under which the store keeps its key. The label plays no part in that. The secret itself
        // is read from standard input.
        const ChildRun replaced = run_child({"secret-tool", "store", "--label=damaged", "xdg:schema",
                                             "io.korvane.KorvaneX.SealingKey", "purpose", "master-sealing-key"},
                                            secret);
        ASSERT_EQ(replaced.exit_code, 0) << secret;
        const Report damaged = run_probe({"load"});
        EXPECT_NE(damaged.at("pin").find("damaged"), std::string::npos) << secret << ": " << damaged.at("pin");
        EXPECT_FALSE(fs::exists(key_file_path())) << secret;
    }
}

// The other tests start a new process for each run. Here one process loads twice, to show that a
// failed first lookup is not remembered for the rest of its life.
TEST_F(KeySource, AServiceThatComesUpLaterIsAskedAgain) {
    use_keyring();
    ASSERT_EQ(run_probe({"store", "srv-1", "tok-1", "PIN-1"}), kFirstRunStored);
    keyring_.reset();  // the same login keyring is served again below, on another bus

    fs::create_directories(root_ / "late-bus");
    SessionBus late_bus(root_ / "late-bus");
    ASSERT_FALSE(late_bus.address().empty());
    // Must come before the probe starts, because a running child does not see later changes to the
    // environment.
    set_env("DBUS_SESSION_BUS_ADDRESS", late_bus.address());
    Daemon probe({SETTINGS_PROBE, "load-on-each-line"});
    ASSERT_TRUE(probe.started());
    const auto read_report = [&probe] {
        Report report;
        // The probe prints three lines per load, one for each item. If it ends early, read_line
        // gives empty lines and the missing item makes at() throw, which fails the test.
        for (int i = 0; i < 3; ++i) report.merge(parse_report(probe.read_line()));
        return report;
    };
    // Reading the first report before the keyring starts makes sure that the probe has already
    // looked for the service and not found it.
    EXPECT_TRUE(read_report().at("pin").starts_with("error ")) << "the service is not up yet";

    Keyring late_keyring(late_bus, root_ / "late-keyring-runtime");
    ASSERT_TRUE(late_keyring.ready());
    // One line of input makes the probe load again, now with the service on the bus.
    ASSERT_TRUE(probe.send("\n"));
    EXPECT_EQ(read_report(), kFirstRunLoaded);
}

}  // namespace
}  // namespace kx::settings::test
