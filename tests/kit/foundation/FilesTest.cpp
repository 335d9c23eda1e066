/*
 * Tests the file helpers on real folders: atomic writes, copy, replace, remove, reading and folder
 * sizes. Most tests build a small tree in a temporary folder, run one helper, and then check
 * content, permission bits and the number of entries left behind. The last test forks a child that
 * keeps rewriting a file and kills it at varying moments, with a pipe telling the parent how far
 * the child has got.
 */
#include "kit/foundation/Files.h"

#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using foundationtest::TemporaryFolder;

// Works for folders as well as files, since the mask drops the type bits: a private folder reads
// as 0700.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// Counts direct children only. Hidden names are included, so a leftover temporary file shows up
// whatever it is called.
int entriesIn(const std::filesystem::path& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

TEST(Files, WriteAtomicallyCreatesFoldersReplacesAndAppliesMode) {
    const TemporaryFolder folder;
    struct Case {
        const char* name;
        unsigned mode;
    };
    const Case cases[] = {{"private", 0600}, {"public", 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two folder levels are missing for each case, so the first write has to create both.
        const auto file = folder.path() / c.name / "deeper" / "file";
        ASSERT_TRUE(kit::files::writeAtomically(file, "first", c.mode));
        // The explicit length of 7 keeps the zero byte and what follows; without it the string
        // would end after "sec".
        ASSERT_TRUE(kit::files::writeAtomically(file, std::string("sec\0ond", 7), c.mode));
        EXPECT_EQ(kit::files::read(file), std::string("sec\0ond", 7));
        EXPECT_EQ(modeOf(file), c.mode);
        // No temporary is left beside it.
        EXPECT_EQ(entriesIn(file.parent_path()), 1);
    }
}

TEST(Files, WhatTheAppWritesIsPrivate) {
    const TemporaryFolder folder;
    const auto written = folder.path() / "made" / "deeper" / "written";
    // No mode is passed, so this checks the default.
    ASSERT_TRUE(kit::files::writeAtomically(written, "x"));
    const auto copied = folder.path() / "copies" / "copied";
    ASSERT_TRUE(kit::files::copy(written, copied));
    for (const auto& file : {written, copied}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // The outer folder is checked as well as the innermost, because each level created on the way
    // must be private.
    for (const auto& dir : {folder.path() / "made", written.parent_path(), copied.parent_path()}) {
        SCOPED_TRACE(dir.string());
        EXPECT_EQ(modeOf(dir), 0700u);
    }
}

TEST(Files, WriteAtomicallyFailsWhenTheFolderCannotBeMade) {
    const TemporaryFolder folder;
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "plain", "x"));
    // A regular file cannot serve as a parent folder, so the write fails, and the file in the way
    // must keep its content.
    EXPECT_FALSE(kit::files::writeAtomically(folder.path() / "plain" / "child", "y"));
    EXPECT_EQ(kit::files::read(folder.path() / "plain"), "x");
}

TEST(Files, ReadGivesNoneForMissingFilesAndFolders) {
    const TemporaryFolder folder;
    EXPECT_EQ(kit::files::read(folder.path() / "missing"), std::nullopt);
    EXPECT_EQ(kit::files::read(folder.path()), std::nullopt);
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "empty", ""));
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // one.
    EXPECT_EQ(kit::files::read(folder.path() / "empty"), "");
}

TEST(Files, CopyNeverOverwritesAndNeedsASource) {
    const TemporaryFolder folder;
    const auto source = folder.path() / "source";
    const auto existing = folder.path() / "existing";
    ASSERT_TRUE(kit::files::writeAtomically(source, "source bytes"));
    ASSERT_TRUE(kit::files::writeAtomically(existing, "keep me"));
    struct Case {
        const char* name;
        std::filesystem::path from;
        std::filesystem::path to;
        bool copied;
    };
    const Case cases[] = {
        {"new destination", source, folder.path() / "sub" / "copy", true},
        {"existing destination", source, existing, false},
        {"missing source", folder.path() / "missing", folder.path() / "never", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::files::copy(c.from, c.to), c.copied);
    }
    EXPECT_EQ(kit::files::read(folder.path() / "sub" / "copy"), "source bytes");
    EXPECT_EQ(kit::files::read(existing), "keep me");
    // A failed copy must not leave an empty destination behind.
    EXPECT_FALSE(kit::files::exists(folder.path() / "never"));
    EXPECT_EQ(entriesIn(folder.path() / "sub"), 1);
}

TEST(Files, RemoveCountsAMissingFileAsGone) {
    const TemporaryFolder folder;
    const auto file = folder.path() / "file";
    ASSERT_TRUE(kit::files::writeAtomically(file, "x"));
    EXPECT_TRUE(kit::files::remove(file));
    EXPECT_FALSE(kit::files::exists(file));
    // The second call finds nothing and still reports success, so callers need not check for
    // existence first.
    EXPECT_TRUE(kit::files::remove(file));
}

TEST(Files, ReplaceMovesOverTheTarget) {
    const TemporaryFolder folder;
    const auto from = folder.path() / "new";
    const auto to = folder.path() / "old";
    ASSERT_TRUE(kit::files::writeAtomically(from, "new"));
    ASSERT_TRUE(kit::files::writeAtomically(to, "old"));
    ASSERT_TRUE(kit::files::replace(from, to));
    EXPECT_EQ(kit::files::read(to), "new");
    EXPECT_FALSE(kit::files::exists(from));
    // The first replace consumed the source, so repeating it has nothing to move and fails.
    EXPECT_FALSE(kit::files::replace(from, to));
}

TEST(Files, DirectorySizeSumsNestedFilesAndCreatesAMissingFolder) {
    const TemporaryFolder folder;
    const auto missing = folder.path() / "a" / "b";
    // Asking for the size has a side effect: the missing folder and its parent are created, and
    // the size is 0.
    EXPECT_EQ(kit::files::directorySize(missing), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(missing));

    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "one", std::string(10, 'x')));
    ASSERT_TRUE(kit::files::writeAtomically(missing / "two", std::string(300, 'y')));
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "a" / "three", std::string(5, 'z')));
    // The sum covers all levels: 10 bytes at the top, 5 in a and 300 in a/b make 315.
    EXPECT_EQ(kit::files::directorySize(folder.path()), 315u);
}

// The child writes two large contents in turn until it is killed; whatever moment the kill
// lands, the file holds one of them whole.
TEST(Files, WriteKilledMidwayLeavesTheOldOrTheNewContent) {
    const TemporaryFolder folder;
    const auto file = folder.path() / "file";
    // Both contents are 4 MiB long, so a torn file cannot be told by its size, only by comparing
    // the bytes. The size also makes each write long enough for a kill to land inside it.
    const std::string first(4 << 20, 'a');
    std::string second(3 << 20, 'b');
    second.append(1 << 20, 'c');
    ASSERT_TRUE(kit::files::writeAtomically(file, first));

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never return into the test framework. It leaves through _exit, which
        // skips exit handlers and does not flush the buffers copied from the parent.
        if (child == 0) {
            ::close(pipeFds[0]);
            for (int i = 0;; ++i) {
                // Even turns write the second content, so the child's first write in round 0
                // already changes the file.
                if (!kit::files::writeAtomically(file, i % 2 == 0 ? second : first)) {
                    ::_exit(2);
                }
                const char done = 'w';
                // One byte is sent after each finished write, which lets the parent count
                // completed writes.
                if (::write(pipeFds[1], &done, 1) != 1) {
                    ::_exit(3);
                }
            }
        }
        ::close(pipeFds[1]);
        // Let it finish a varying number of writes, then land the kill somewhere in the next.
        for (int i = 0; i <= round % 3; ++i) {
            char done = 0;
            ASSERT_EQ(::read(pipeFds[0], &done, 1), 1);
        }
        // The delay grows from 0 to 2500 microseconds, which moves the kill to a different point
        // in the write.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Once the child is reaped it can no longer touch the file, so the read below sees its
        // final state.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        // A child that left through _exit after a failed write counts as exited, not signalled,
        // and fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto content = kit::files::read(file);
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(*content == first || *content == second)
            << "torn file of " << content->size() << " bytes";
    }
}

}  // namespace
