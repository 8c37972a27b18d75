// Files that must be refused, and files that changed between open and apply:
// each is reported, its bytes stay as they were, and the loaded file stays loaded.

#include "Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "flows/LoadedHeader.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

using namespace velmora;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

Bytes Truncated(Bytes b, std::size_t n)
{
    b.resize(n);
    return b;
}

// An Ogg page whose checksum fits its bytes again.
Bytes Sealed(Bytes page)
{
    // Without a fitting checksum the page could be refused as Damaged for that alone, and a case
    // that changes a header byte would no longer test the check of that byte.
    fixtures::SetReferenceChecksum(page);
    return page;
}

Bytes VorbisFirstPage()
{
    Bytes page = fixtures::MakeOgmPage("", 17); // 30-byte packet, like a Vorbis id header
    const char id[] = "\x01vorbis";
    // The packet starts at 28, after 27 header bytes and one segment size. Seven characters are
    // copied, which leaves out the literal's closing zero.
    std::copy(id, id + 7, page.begin() + 28);
    fixtures::SetReferenceChecksum(page);
    return page;
}

Bytes RandomBytes(std::size_t n)
{
    std::mt19937 random(12345);
    Bytes b(n);
    for (auto& v : b)
        v = std::uint8_t(random());
    return b;
}

// make runs inside the test, with that test's own folder, so a case can create what it needs there
// before it returns the path.
struct BadCase {
    const char* name;
    std::function<std::string(const fixtures::TempDir&)> make; // gives the path to open
    FailureKind expected;
};

// The stream header's code DIVX lies at 112 and the format's code DX50 at 188; cases below change
// single bytes by offset, so they depend on this layout.
const Bytes kAvi = fixtures::MakeAvi("DIVX", "DX50");
const Bytes kOgm = fixtures::MakeOgmPage("DIVX");

const BadCase kBadCases[] = {
    {"missing", [](auto& d) { return d.File("none.avi"); }, FailureKind::Missing},
    {"folder",
     [](auto& d) {
         fs::create_directory(d.File("dir.avi"));
         return d.File("dir.avi");
     },
     FailureKind::NotRegularFile},
    {"fifo",
     [](auto& d) {
         // No process holds the other end, so a plain blocking open for reading would wait for one
         // instead of giving NotRegularFile.
         mkfifo(d.File("pipe.avi").c_str(), 0600);
         return d.File("pipe.avi");
     },
     FailureKind::NotRegularFile},
    {"device", [](auto&) { return std::string("/dev/null"); }, FailureKind::NotRegularFile},
    {"zero byte in the name",
     [](auto& d) {
         // The file a is a valid AVI, so a path cut at its zero byte would open it and the case
         // would fail, as Missing is expected.
         d.Put("a", kAvi);
         return d.File("a") + std::string(1, '\0') + "b.avi";
     },
     FailureKind::Missing},
    {"broken link",
     [](auto& d) {
         fs::create_symlink(d.File("gone"), d.File("link.avi"));
         return d.File("link.avi");
     },
     FailureKind::Missing},
    {"empty", [](auto& d) { return d.Put("e.avi", {}); }, FailureKind::TooShort},
    {"1 byte", [](auto& d) { return d.Put("s.avi", Truncated(kAvi, 1)); }, FailureKind::TooShort},
    {"26 bytes", [](auto& d) { return d.Put("s.avi", Truncated(kAvi, 26)); }, FailureKind::TooShort},
    {"27 bytes", [](auto& d) { return d.Put("s.avi", Truncated(kAvi, 27)); }, FailureKind::TooShort},
    {"192 bytes", [](auto& d) { return d.Put("s.avi", Truncated(kAvi, 192)); }, FailureKind::TooShort},
    {"not AVI", [](auto& d) { return d.Put("x.avi", fixtures::WithByte(kAvi, 8, 'W')); }, FailureKind::UnknownFormat},
    {"audio stream first",
     [](auto& d) {
         Bytes b = kAvi;
         fixtures::PutTag(b, 108, "auds");
         return d.Put("a.avi", b);
     },
     FailureKind::NoVideoStream},
    {"strh size not its data's", [](auto& d) { return d.Put("l.avi", fixtures::WithByte(kAvi, 104, 64)); },
     FailureKind::Damaged},
    {"Ogg page with 0 segments", [](auto& d) { return d.Put("z.ogm", Sealed(fixtures::WithByte(kOgm, 26, 0))); },
     FailureKind::Damaged},
    {"Ogg version 1", [](auto& d) { return d.Put("v.ogm", Sealed(fixtures::WithByte(kOgm, 4, 1))); },
     FailureKind::Damaged},
    {"Ogg body past the end", [](auto& d) { return d.Put("p.ogm", Truncated(kOgm, kOgm.size() - 1)); },
     FailureKind::TooShort},
    {"Ogg segment table past the end",
     [](auto& d) { return d.Put("t.ogm", Truncated(fixtures::WithByte(kOgm, 26, 9), 30)); }, FailureKind::TooShort},
    {"damaged checksum", [](auto& d) { return d.Put("c.ogm", fixtures::WithByte(kOgm, 45, 0)); }, FailureKind::Damaged},
    {"Ogg Vorbis", [](auto& d) { return d.Put("a.ogg", VorbisFirstPage()); }, FailureKind::NoVideoStream},
    {"random bytes", [](auto& d) { return d.Put("r.avi", RandomBytes(4096)); }, FailureKind::UnknownFormat},
    {"read-only",
     [](auto& d) {
         auto p = d.Put("ro.avi", kAvi);
         chmod(p.c_str(), 0444);
         return p;
     },
     FailureKind::NoAccess},
    {"strf too short, a stream name after it",
     [](auto& d) {
         Bytes b = kAvi;
         // The strf data starts at 172, so a size of 8 ends it at 180, before the compression code
         // at 188: there is no field to write inside the chunk.
         fixtures::PutLe32(b, 168, 8);
         return d.Put("n.avi", b);
     },
     FailureKind::Damaged},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter,
// not a dump of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// A temporary folder and a loaded header with its buffer.
class HeaderInDir : public ::testing::Test {
protected:
    HeaderInDir() { header.AllocateHeaderBuf(); }
    fixtures::TempDir dir;
    LoadedHeader header;
};

class BadInputTest : public HeaderInDir, public ::testing::WithParamInterface<BadCase> {};

// Loads a good file first, then tries the bad one, so the test can see both that the bad file is
// refused and that the refusal leaves the earlier load usable for Apply.
TEST_P(BadInputTest, IsRefusedAndChangesNothing)
{
    const std::string good = dir.Put("good.avi", kAvi);
    ASSERT_TRUE(header.Open(good).Ok());

    const std::string bad = GetParam().make(dir);
    const bool isFile = fs::is_regular_file(bad);
    const Bytes before = isFile ? fixtures::ReadFile(bad) : Bytes();
    const auto result = header.Open(bad);
    ASSERT_FALSE(result.Ok());
    const std::string message = FailureMessage(result.Error());
    EXPECT_EQ(result.Error().Kind, GetParam().expected) << message;
    EXPECT_NE(message.find(bad), std::string::npos) << "names the file";
    EXPECT_NE(message.find("has not been modified"), std::string::npos);
    if (isFile) {
        EXPECT_EQ(fixtures::ReadFile(bad), before);
    }

    // The earlier file is still the one loaded, and apply writes it alone.
    EXPECT_EQ(header.FilePath, good);
    // These would differ if a refused file had already overwritten the loaded state, for example
    // IsOgm after one of the Ogg cases.
    EXPECT_EQ(header.WriteLen, 192);
    EXPECT_FALSE(header.IsOgm);
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    EXPECT_EQ(fixtures::ReadFile(good)[188], 'X');
    if (isFile) {
        EXPECT_EQ(fixtures::ReadFile(bad), before);
    }
}

// GoogleTest allows only letters, digits and underscores in these names, while the case names
// contain spaces, so they go through TestName.
INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// The ways another program can hold a file: each takes it in a child process.
struct LockCase {
    const char* name;
    bool (*take)(int fd);
};

bool RecordLock(int fd, int cmd)
{
    // The zeroed fields matter: start 0 and length 0 cover the whole file however far it grows,
    // and F_OFD_SETLK requires l_pid to be 0.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, cmd, &range) == 0;
}

const LockCase kLocks[] = {
    {"flock", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }},
    {"fcntl record lock", [](int fd) { return RecordLock(fd, F_SETLK); }},
    {"lockf", [](int fd) { return ::lockf(fd, F_TLOCK, 0) == 0; }},
    {"open file description lock", [](int fd) { return RecordLock(fd, F_OFD_SETLK); }},
    {"lease", [](int fd) { return ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0; }},
    // No lock at all: a recorder still writing, whose next write of its header would undo a change.
    {"open for writing", [](int fd) { return fd >= 0; }},
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockedTest : public HeaderInDir, public ::testing::WithParamInterface<LockCase> {};

// A forked child takes the lock and reports it through a pipe, the parent tries to open the file,
// and then the child is killed. After that the same file must open.
TEST_P(LockedTest, IsRefusedWhileAnotherProgramHoldsIt)
{
    const std::string path = dir.Put("locked.avi", kAvi);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) { // another program holds the file until it is killed
        // Opened after the fork, so the child has its own open file description. Sharing one with
        // the parent would make flock and the open file description lock count as the parent's
        // too.
        const int fd = ::open(path.c_str(), O_RDWR);
        const char taken = GetParam().take(fd) ? 'y' : 'n';
        // pause keeps the descriptor, and with it the lock, until the kill. If the report cannot
        // be written, the child leaves at once. _exit keeps the child out of the rest of the test
        // and its cleanup.
        if (::write(ready[1], &taken, 1) == 1)
            ::pause();
        ::_exit(0);
    }
    char taken = 0;
    // Blocks until the child has answered, so Open cannot run before the lock is in place.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y') << "the child could not take the lock";
    const auto result = header.Open(path);
    ::kill(holder, SIGKILL); // before any assertion can end the test
    ::waitpid(holder, nullptr, 0);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Kind, FailureKind::Locked) << FailureMessage(result.Error());
    EXPECT_NE(FailureMessage(result.Error()).find("another program"), std::string::npos)
        << FailureMessage(result.Error());
    EXPECT_EQ(fixtures::ReadFile(path), kAvi);
    EXPECT_TRUE(header.Open(path).Ok());
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedTest, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// The check for another writer holds a lease for a moment; a program that
// opens the file for writing in that moment breaks it with a signal to us,
// which must not end the process. Here one does so every time.
TEST_F(HeaderInDir, AWriterOpeningWhileTheCheckHoldsItsLeaseEndsNothing)
{
    // Static, so the lambda below can use it without a capture.
    static std::string raced;
    raced = dir.Put("raced.avi", kAvi);
    Sys().Lease = [](int fd, int type) {
        const int rc = RealSysCalls().Lease(fd, type);
        const pid_t writer = ::fork();
        // With O_NONBLOCK the open fails at once with EWOULDBLOCK while a lease is held, yet still
        // starts the lease break and so the signal to the holder. Exit code 0 therefore means that
        // the race did happen.
        if (writer == 0)
            ::_exit(::open(raced.c_str(), O_WRONLY | O_NONBLOCK) < 0 && errno == EWOULDBLOCK ? 0 : 1);
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lease was not held";
        return rc;
    };
    const auto result = header.Open(raced);
    // The replacement would outlive this test, so the real calls are put back before the result is
    // checked.
    Sys() = RealSysCalls();
    EXPECT_TRUE(result.Ok()) << FailureMessage(result.Error());
}

TEST_F(HeaderInDir, AnAppendOnlyOrImmutableFileSaysWhichAttributeAndHowToLiftIt)
{
    for (const char* attribute : {"a", "i"}) {
        SCOPED_TRACE(attribute);
        const std::string path = dir.Put((std::string("attr-") + attribute + ".avi").c_str(), kAvi);
        if (fixtures::RunQuiet(std::string("chattr +") + attribute + " '" + path + "'") != 0)
            GTEST_SKIP() << "this file system keeps no such attribute";
        const auto result = header.Open(path);
        // The attribute comes off before the first assertion, as a failed ASSERT would return and
        // leave a file that the temporary folder could not delete.
        fixtures::RunQuiet(std::string("chattr -") + attribute + " '" + path + "'");
        ASSERT_FALSE(result.Ok());
        EXPECT_EQ(result.Error().Kind, FailureKind::NoAccess);
        EXPECT_NE(FailureMessage(result.Error()).find(std::string("chattr -") + attribute), std::string::npos)
            << FailureMessage(result.Error());
    }
}

TEST(BadInput, AFileWithoutReadPermissionIsRefused)
{
    // Root may read anything, so the open runs as an ordinary user.
    fixtures::TempDir dir;
    const std::string path = dir.Put("secret.avi", kAvi);
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(path.c_str(), 0222);
    // Giving up root cannot be undone in a process, so a child does it and the test process keeps
    // its rights.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first: after setuid the process may no longer call setgid. Exit
        // code 2 marks a failed change of user, 1 a wrong answer from Open.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        LoadedHeader header;
        header.AllocateHeaderBuf();
        const auto result = header.Open(path);
        ::_exit(!result.Ok() && result.Error().Kind == FailureKind::NoAccess ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fixtures::ReadFile(path), kAvi);
}

TEST_F(HeaderInDir, AHeaderOfExactly193BytesIsEnough)
{
    // 192 bytes are refused as TooShort in kBadCases although both codes end there, so 193 is the
    // smallest length accepted.
    const Bytes exact = Truncated(kAvi, 193);
    const std::string path = dir.Put("exact.avi", exact);
    ASSERT_TRUE(header.Open(path).Ok());
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    EXPECT_EQ(fixtures::DiffOffsets(exact, fixtures::ReadFile(path)), fixtures::Ranges({{112, 116}, {188, 192}}));
}

TEST_F(HeaderInDir, ANonAsciiNameWorks)
{
    const std::string path = dir.Put("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.avi", kAvi);
    const auto result = header.Open(path);
    ASSERT_TRUE(result.Ok()) << FailureMessage(result.Error());
    EXPECT_EQ(FileNamePart(header.FilePath), "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.avi");
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    EXPECT_EQ(fixtures::ReadFile(path)[112], 'X');
}

// Something happens to the file between open and apply.
struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path, const fixtures::TempDir&)> change;
    const char* expected;
};

// A cut to 200 bytes leaves the first 192 as they were, so only the length gives it away.
const ChangeCase kChanges[] = {
    {"header byte changed", [](auto& p, auto&) { fixtures::WriteFile(p, fixtures::WithByte(kAvi, 40, 0xEE)); },
     "Another program changed its header"},
    {"truncated", [](auto& p, auto&) { fs::resize_file(p, 200); }, "length"},
    {"appended",
     [](auto& p, auto&) {
         Bytes b = kAvi;
         b.push_back(1);
         fixtures::WriteFile(p, b);
     },
     "length"},
    {"replaced by rename",
     [](auto& p, auto& d) {
         // The new file has the same bytes, so comparing contents finds nothing; it is a different
         // file under the old name.
         fixtures::WriteFile(d.File("new"), kAvi);
         fs::rename(d.File("new"), p);
     },
     "Another file now has its name"},
    {"deleted and made again with the same bytes",
     [](auto& p, auto&) {
         // A later timestamp tick than the open's, as any real recreation has.
         ::usleep(20000);
         // The bytes and the length match and the file system may reuse the inode number, so the
         // later timestamp may be the only difference.
         fs::remove(p);
         fixtures::WriteFile(p, kAvi);
     },
     "Open it again"},
    {"swapped for a symbolic link",
     [](auto& p, auto& d) {
         // The link leads to a full copy, so following it would find matching bytes and write to
         // other.avi.
         fixtures::WriteFile(d.File("other.avi"), kAvi);
         fs::remove(p);
         fs::create_symlink(d.File("other.avi"), p);
     },
     "Another file now has its name"},
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedSinceOpenTest : public HeaderInDir, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedSinceOpenTest, IsRefusedAndNoFileIsWritten)
{
    const std::string path = dir.Put("clip.avi", kAvi);
    ASSERT_TRUE(header.Open(path).Ok());
    GetParam().change(path, dir);
    const Bytes before = fixtures::ReadFile(path);
    // other.avi exists only in the symbolic link case, where this shows that Apply did not write
    // through the link.
    const Bytes otherBefore = fixtures::ReadFile(dir.File("other.avi"));

    const auto applied = header.Apply("XVID", "XVID");
    ASSERT_FALSE(applied.Ok());
    const std::string message = FailureMessage(applied.Error());
    EXPECT_EQ(applied.Error().Kind, FailureKind::Changed) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    EXPECT_NE(message.find("has not been modified"), std::string::npos);
    EXPECT_EQ(fixtures::ReadFile(path), before);
    EXPECT_EQ(fixtures::ReadFile(dir.File("other.avi")), otherBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedSinceOpenTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

TEST_F(HeaderInDir, TheBytesOfTheLastApplyCountAsUnchanged)
{
    // The second apply finds the first one's header on disk, not the loaded one.
    const std::string path = dir.Put("clip.avi", kAvi);
    ASSERT_TRUE(header.Open(path).Ok());
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    // Apply takes the format's code first and MakeAvi the stream header's first, so DX50, DIVX
    // restores the original file.
    ASSERT_TRUE(header.Apply("DX50", "DIVX").Ok());
    EXPECT_EQ(fixtures::ReadFile(path), kAvi);
}

} // namespace
