/*
 * Checks that kit::SerialFileWriter gives one writer per file and runs its writes and removals in
 * the order they were called. Results arrive through callbacks, so a test calls flush to wait for
 * them before it looks at what they recorded.
 */
#include "kit/foundation/SerialFileWriter.h"

#include "kit/foundation/Files.h"
#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using foundationtest::TemporaryFolder;

// Paths are normalised before the lookup. Two writers for one file would each keep their own order
// and could overtake each other.
TEST(SerialFileWriter, OnePathHasOneWriter) {
    const TemporaryFolder folder;
    const auto writer = kit::SerialFileWriter::forPath(folder.path() / "LoginInfo");
    EXPECT_EQ(kit::SerialFileWriter::forPath(folder.path() / "." / "LoginInfo"), writer);
    EXPECT_EQ(kit::SerialFileWriter::forPath(folder.path() / "x" / ".." / "LoginInfo"), writer);
    EXPECT_NE(kit::SerialFileWriter::forPath(folder.path() / "PersonalInfo"), writer);
}

// Each step's callback reads the file, so a step that ran out of order shows in `seen`.
TEST(SerialFileWriter, WritesAndRemovalsTakeEffectInCallOrder) {
    const TemporaryFolder folder;
    const auto path = folder.path() / "PersonalInfo" / "LoginInfo";
    const auto writer = kit::SerialFileWriter::forPath(path);

    // Guards seen, since the callbacks may run on another thread.
    std::mutex mutex;
    std::vector<std::optional<std::string>> seen;
    const auto record = [&mutex, &seen, path](bool ok) {
        EXPECT_TRUE(ok);
        std::scoped_lock lock(mutex);
        seen.push_back(kit::files::read(path));
    };
    // One mebibyte takes longer to write than the short texts, which gives a wrongly overlapping
    // step the chance to show.
    const std::string big(1 << 20, 'b');
    writer->write("first", record);
    writer->write(big, record);
    writer->remove(record);
    writer->write("after removal", record);
    writer->remove(record);
    // Removing a file that is already gone still reports success.
    writer->remove(record);
    writer->write("last", record);
    writer->flush();

    const std::vector<std::optional<std::string>> expected = {
        "first", big, std::nullopt, "after removal", std::nullopt, std::nullopt, "last"};
    std::scoped_lock lock(mutex);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(kit::files::read(path), "last");
}

TEST(SerialFileWriter, DoneReportsAFailedWrite) {
    const TemporaryFolder folder;
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "plain", "x"));
    // The parent is a regular file, so nothing can be created below it.
    const auto writer = kit::SerialFileWriter::forPath(folder.path() / "plain" / "child");
    std::optional<bool> outcome;
    writer->write("y", [&outcome](bool ok) { outcome = ok; });
    // The callback writes to a local variable, so it must have run before that variable is read or
    // goes out of scope.
    writer->flush();
    EXPECT_EQ(outcome, false);
}

}  // namespace
