/*
 * Exercises the file-backed credential store through its own calls and through the two files it
 * keeps, one for entries and one for the key. Tests on the fixture start with a store over fresh
 * paths, write secrets with set, and then read them back with get or change the files underneath
 * to see what get makes of that. The store therefore has to go back to its files on later calls
 * instead of trusting what it saw first. The last test covers the shared store, which outlives a
 * single test and so is put back to null.
 */
#include "kit/foundation/CredentialStore.h"

#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Files.h"
#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// The mask drops the file type bits, so a regular file with st_mode 0100600 gives 0600 and
// compares directly with an octal mode.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// The file form in a temporary folder; the key file outside the data root, as the app keeps it.
class CredentialStoreTest : public ::testing::Test {
protected:
    CredentialStoreTest()
        : m_file(m_folder.path() / "home" / "Library" / "credentials.json")
        , m_keyFile(m_folder.path() / "config" / "credentials.key")
        , m_store(kit::CredentialStore::createFileStore(m_file, m_keyFile)) {}

    // Members are built in declaration order: both paths come from the folder and the store from
    // both paths. Destruction runs the other way, so the folder outlives the store.
    foundationtest::TemporaryFolder m_folder;
    std::filesystem::path m_file;
    std::filesystem::path m_keyFile;
    std::unique_ptr<kit::CredentialStore> m_store;
};

TEST_F(CredentialStoreTest, StoresReadsReplacesAndRemoves) {
    EXPECT_EQ(m_store->get("Pardelle", "client_secret"), std::nullopt);
    ASSERT_TRUE(m_store->set("Pardelle", "client_secret", "s3cr3t"));
    ASSERT_TRUE(m_store->set("Pardelle", "UserPassWord", "密码 with spaces"));
    EXPECT_EQ(m_store->get("Pardelle", "client_secret"), "s3cr3t");
    EXPECT_EQ(m_store->get("Pardelle", "UserPassWord"), "密码 with spaces");

    // An empty secret is a stored value, distinct from the nullopt that stands for no entry.
    ASSERT_TRUE(m_store->set("Pardelle", "client_secret", ""));
    EXPECT_EQ(m_store->get("Pardelle", "client_secret"), "");

    EXPECT_TRUE(m_store->remove("Pardelle", "client_secret"));
    EXPECT_EQ(m_store->get("Pardelle", "client_secret"), std::nullopt);
    // Removing an account that has no entry counts as success.
    EXPECT_TRUE(m_store->remove("Pardelle", "never stored"));

    // A second store on the same files reads what the first wrote.
    const auto again = kit::CredentialStore::createFileStore(m_file, m_keyFile);
    EXPECT_EQ(again->get("Pardelle", "UserPassWord"), "密码 with spaces");
}

TEST_F(CredentialStoreTest, FilesArePrivateAndHoldNoClearText) {
    const std::string secret = "correct horse battery staple";
    // The capture has to be alive before the first set, or lines logged by the writes would escape
    // the check below.
    const kit::ScopedLogCapture logs;
    ASSERT_TRUE(m_store->set("service", "one", secret));
    ASSERT_TRUE(m_store->set("service", "two", secret));
    EXPECT_EQ(m_store->get("service", "one"), secret);

    EXPECT_EQ(modeOf(m_file), 0600u);
    EXPECT_EQ(modeOf(m_keyFile), 0600u);
    const std::string stored = kit::files::read(m_file).value_or("");
    EXPECT_EQ(stored.find(secret), std::string::npos);
    // Base64 text would slip past the plain search, so a value that was only encoded, not
    // encrypted, is caught here.
    EXPECT_EQ(stored.find(kit::crypto::base64Encode(secret)), std::string::npos);
    EXPECT_FALSE(logs.contains(secret));

    // Each value has its own IV, so equal secrets do not show as equal.
    const auto entries = kit::json::parse(stored);
    ASSERT_TRUE(entries.has_value());
    // Entries are keyed as service/account. If both were absent, the two empty objects would
    // compare equal and the inequality checks would fail.
    const auto one = kit::json::object(*entries, "service/one").value_or(kit::Json::object());
    const auto two = kit::json::object(*entries, "service/two").value_or(kit::Json::object());
    EXPECT_NE(kit::json::string(one, "iv"), kit::json::string(two, "iv"));
    EXPECT_NE(kit::json::string(one, "value"), kit::json::string(two, "value"));
}

TEST_F(CredentialStoreTest, ALostKeyDropsTheOldSecrets) {
    ASSERT_TRUE(m_store->set("service", "account", "old"));
    // The same store object stays in use, so get must notice that the key file has gone.
    ASSERT_TRUE(kit::files::remove(m_keyFile));
    EXPECT_EQ(m_store->get("service", "account"), std::nullopt);
    // Writing works again after the loss, yet the entry made under the lost key must stay
    // unreadable.
    ASSERT_TRUE(m_store->set("service", "other", "new"));
    EXPECT_EQ(m_store->get("service", "other"), "new");
    EXPECT_EQ(m_store->get("service", "account"), std::nullopt);
}

TEST_F(CredentialStoreTest, DamagedEntriesReadAsNone) {
    ASSERT_TRUE(m_store->set("service", "account", "value"));
    // The IV has 16 bytes here, so the cases that use it are wrong only in their value: one has 3
    // bytes, the other has none.
    const std::string iv = kit::crypto::base64Encode(std::string(16, '\x01'));
    const kit::Json cases[] = {
        {{"service/account", "plain"}},
        {{"service/account", {{"iv", "%%%"}, {"value", "AAAA"}}}},
        {{"service/account", {{"iv", "AAAA"}, {"value", "AAAAAAAAAAAAAAAAAAAAAA=="}}}},
        {{"service/account", {{"iv", iv}, {"value", "AAAA"}}}},
        {{"service/account", {{"iv", iv}}}},
        kit::Json::array({1, 2}),
    };
    // Only the entries file is overwritten; the key file stays as set left it, so each nullopt
    // comes from the damaged entry.
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.dump());
        ASSERT_TRUE(kit::files::writeAtomically(m_file, kit::json::dump(entries), 0600));
        EXPECT_EQ(m_store->get("service", "account"), std::nullopt);
    }
    // A file that does not parse at all must not block later writes: set replaces it and get reads
    // the new value.
    ASSERT_TRUE(kit::files::writeAtomically(m_file, "{not json", 0600));
    EXPECT_EQ(m_store->get("service", "account"), std::nullopt);
    EXPECT_TRUE(m_store->set("service", "account", "again"));
    EXPECT_EQ(m_store->get("service", "account"), "again");
}

TEST(CredentialStore, SharedAnswersTheTestingStore) {
    const foundationtest::TemporaryFolder folder;
    auto store =
        kit::CredentialStore::createFileStore(folder.path() / "c.json", folder.path() / "k");
    // Taken before the move, which leaves store empty.
    kit::CredentialStore* expected = store.get();
    kit::CredentialStore::setSharedForTesting(std::move(store));
    EXPECT_EQ(&kit::CredentialStore::shared(), expected);
    kit::CredentialStore::setSharedForTesting(nullptr);
}

}  // namespace
