#include "engine/FileUtils.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

class FileUtilsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bundle_ = (tempDir() / "bundle").string() + "/";
        fu().setResourceRoot(bundle_);
    }
    FileUtils& fu() { return FileUtils::getInstance(); }
    void put(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        ASSERT_TRUE(FileUtils::writeFileAtomic(p.string(), text));
    }
    std::string bundle_;
};

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    auto dir = tempDir() / "a" / "b";
    fu().setWritablePath(dir.string());
    EXPECT_EQ(fu().getWritablePath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    fu().setWritablePath(dir.string() + "/");
    EXPECT_EQ(fu().getWritablePath(), dir.string() + "/");
}

TEST_F(FileUtilsTest, ResourceRootIsSearchedLastAndFrontPathWins) {
    put(fs::path(bundle_) / "res/img/a.png", "packaged");
    put(fs::path(bundle_) / "img/a.png", "root");
    auto update = tempDir() / "update";
    put(update / "img/a.png", "updated");

    // Only the root: found there.
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "root");
    // A relative search path sits under the root, ahead of the root itself.
    fu().addSearchPath("res");
    EXPECT_EQ(fu().getSearchPaths(), std::vector<std::string>{"res/"});
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "packaged");
    EXPECT_EQ(fu().fullPathForFilename("img/a.png"), bundle_ + "res/img/a.png");
    // An absolute folder put in front wins over the packaged file of the same relative path.
    fu().addSearchPathFront(update.string());
    EXPECT_EQ(fu().getSearchPaths().front(), update.string() + "/");
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "updated");
    // Appended paths come after; adding twice keeps one entry; front insert moves it.
    fu().addSearchPath("res");
    EXPECT_EQ(fu().getSearchPaths().size(), 2u);
    fu().addSearchPathFront("res");
    EXPECT_EQ(fu().getSearchPaths(), (std::vector<std::string>{"res/", update.string() + "/"}));
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "packaged");
    // Removing the files falls back along the order, the root last.
    fs::remove(fs::path(bundle_) / "res/img/a.png");
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "updated");
    fs::remove(update / "img/a.png");
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), "root");
    fs::remove(fs::path(bundle_) / "img/a.png");
    EXPECT_FALSE(fu().isFileExist("img/a.png"));
    EXPECT_EQ(fu().getStringFromFile("img/a.png"), std::nullopt);
}

TEST_F(FileUtilsTest, SetSearchPathsReplacesTheList) {
    fu().addSearchPath("x");
    fu().setSearchPaths({"a", "b/", "a"});
    EXPECT_EQ(fu().getSearchPaths(), (std::vector<std::string>{"a/", "b/"}));
}

TEST_F(FileUtilsTest, NamesResolveOnlyToRegularFiles) {
    put(fs::path(bundle_) / "res/data.txt", "in");
    put(tempDir() / "outside.txt", "out");
    fs::create_directories(fs::path(bundle_) / "res/folder");
    fu().addSearchPath("res");
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {"data.txt", true},
        {"", false},
        {"folder", false},  // a folder is no file
        {"res", false},     // nor is a search path
        {"missing.txt", false},
        {"../outside.txt", true},                      // found as a file, no special trust either way
        {(tempDir() / "outside.txt").string(), true},  // absolute names stand as they are
        {(tempDir() / "nope.txt").string(), false},
        {tempDir().string(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu().isFileExist(c.name), c.found) << c.name;
    }
    EXPECT_EQ(fu().fullPathForFilename((tempDir() / "outside.txt").string()), (tempDir() / "outside.txt").string());
}

TEST_F(FileUtilsTest, ReadFileReturnsWholeBinaryContents) {
    std::string data("a\0b\nc\r\n", 7);
    data += std::string(100000, 'z');
    auto p = (tempDir() / "bin.dat").string();
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, data));
    EXPECT_EQ(FileUtils::readFile(p), data);
    EXPECT_EQ(FileUtils::fileSize(p), data.size());
    EXPECT_EQ(FileUtils::readFile((tempDir() / "none").string()), std::nullopt);
    EXPECT_EQ(FileUtils::readFile(tempDir().string()), std::nullopt);
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, ""));
    EXPECT_EQ(FileUtils::readFile(p), "");
}

TEST_F(FileUtilsTest, WriteFileAtomicReplacesAndLeavesNoTemporary) {
    auto dir = tempDir() / "w";
    auto p = (dir / "save.json").string();
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "first"));  // parent created
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "second, longer"));
    EXPECT_EQ(FileUtils::readFile(p), "second, longer");
    EXPECT_EQ(FileUtils::listDirectory(dir.string()), std::vector<std::string>{"save.json"});
    // Mode of the replaced file is kept.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "third"));
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A folder in the way: failure, nothing written, no temporary left.
    fs::create_directories(dir / "sub");
    EXPECT_FALSE(FileUtils::writeFileAtomic((dir / "sub").string(), "x"));
    EXPECT_FALSE(FileUtils::writeFileAtomic((dir / "").string(), "x"));
    EXPECT_EQ(FileUtils::listDirectory(dir.string()), (std::vector<std::string>{"save.json", "sub"}));
}

// A write that fails half way (file size limit hit) keeps the old file whole
// and removes its temporary. Run in a child so the limit stays there.
TEST_F(FileUtilsTest, WriteFileAtomicFailingMidWriteKeepsTheOldFile) {
    auto dir = tempDir() / "lim";
    auto p = (dir / "f.txt").string();
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "old"));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = FileUtils::writeFileAtomic(p, std::string(100000, 'n'));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit reported success";
    EXPECT_EQ(FileUtils::readFile(p), "old");
    EXPECT_EQ(FileUtils::listDirectory(dir.string()), std::vector<std::string>{"f.txt"});
}

TEST_F(FileUtilsTest, WriteFileAtomicFailsWhenTheFolderCannotBeMade) {
    ASSERT_TRUE(FileUtils::writeFileAtomic((tempDir() / "plain").string(), "x"));
    EXPECT_FALSE(FileUtils::writeFileAtomic((tempDir() / "plain" / "f.txt").string(), "y"));
    EXPECT_TRUE(logContains("cannot create the folder"));
    EXPECT_EQ(FileUtils::readFile((tempDir() / "plain").string()), "x");
}

// A writer killed at any moment leaves the old file or the whole new one.
TEST_F(FileUtilsTest, WriteFileAtomicNeverLeavesAHalfFile) {
    auto p = (tempDir() / "state.bin").string();
    const std::string oldData(1 << 20, 'o');
    const std::string newData(1 << 20, 'n');
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, oldData));
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Report each finished write, and write forever.
            for (int i = 0;; ++i) {
                FileUtils::writeFileAtomic(p, i % 2 ? oldData : newData);
                char c = 'w';
                if (::write(fds[1], &c, 1) != 1) ::_exit(2);
            }
        }
        ::close(fds[1]);
        // Kill it somewhere inside a later write: after round+1 finished ones.
        for (int i = 0; i <= round; ++i) {
            char c = 0;
            ASSERT_EQ(::read(fds[0], &c, 1), 1);
        }
        ::kill(pid, SIGKILL);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto got = FileUtils::readFile(p);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(*got == oldData || *got == newData) << "round " << round << " size " << got->size();
        // Temporaries of a killed writer may stay; a real one is a whole file or absent.
        for (const auto& name : FileUtils::listDirectory(tempDir().string())) {
            if (name != "state.bin") FileUtils::removePath((tempDir() / name).string());
        }
    }
}

TEST_F(FileUtilsTest, CreateAndRemoveDirectories) {
    auto deep = tempDir() / "x" / "y" / "z";
    EXPECT_TRUE(FileUtils::createDirectories(deep.string()));
    EXPECT_TRUE(FileUtils::createDirectories(deep.string()));  // already there
    EXPECT_TRUE(FileUtils::isDirectory(deep.string()));
    ASSERT_TRUE(FileUtils::writeFileAtomic((deep / "f").string(), "1"));
    EXPECT_FALSE(FileUtils::createDirectories((deep / "f").string()));  // a file is in the way
    EXPECT_TRUE(FileUtils::removePath((tempDir() / "x").string()));
    EXPECT_FALSE(fs::exists(tempDir() / "x"));
    EXPECT_TRUE(FileUtils::removePath((tempDir() / "x").string()));  // nothing left either way
    EXPECT_FALSE(FileUtils::createDirectories(""));
    EXPECT_FALSE(FileUtils::removePath(""));
}

TEST_F(FileUtilsTest, ResetClearsEverything) {
    fu().addSearchPath("res");
    FileUtils::resetInstance();
    EXPECT_TRUE(fu().getSearchPaths().empty());
    EXPECT_TRUE(fu().getResourceRoot().empty());
    EXPECT_TRUE(fu().getWritablePath().empty());
}

}  // namespace
