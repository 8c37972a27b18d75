// The file layer on Windows: the same class as File.cpp, on Win32 calls.
// While Velmora holds a file for writing, others may read it but not write
// it (the share mode), and a program that locks it is told it is in use.

#include "files/File.h"
#include "files/WideText.h"
#include "files/Win32Calls.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

namespace {

DWORD RealGetAttributes(const wchar_t* path) { return ::GetFileAttributesW(path); }

HANDLE RealCreate(const wchar_t* path, DWORD access, DWORD share, DWORD flags)
{
    return ::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    return at;
}

BOOL RealLock(HANDLE file, DWORD flags, std::uint64_t offset, std::uint64_t length)
{
    OVERLAPPED at = At(offset);
    return ::LockFileEx(file, flags, 0, DWORD(length), DWORD(length >> 32), &at);
}

// Positioned reads and writes on a handle opened without overlapped I/O: the
// offset travels in the OVERLAPPED, and the call returns when it is done.
BOOL RealRead(HANDLE file, void* buf, DWORD count, DWORD* done, std::uint64_t offset)
{
    OVERLAPPED at = At(offset);
    return ::ReadFile(file, buf, count, done, &at);
}

BOOL RealWrite(HANDLE file, const void* buf, DWORD count, DWORD* done, std::uint64_t offset)
{
    OVERLAPPED at = At(offset);
    return ::WriteFile(file, buf, count, done, &at);
}

const Win32Calls kReal{RealGetAttributes,  RealCreate,   ::GetFileInformationByHandleEx, RealLock, RealRead, RealWrite,
                       ::FlushFileBuffers, ::CloseHandle};

// Programs that lock a file lock all of it; a lock of ours far past any
// file's end conflicts with theirs, but, unlike one over the data, leaves
// readers alone (Windows enforces locks on reads too), our own second handle
// for the read-back included. The share mode already keeps writers out. A
// lock of another's over part of the data is met by a lock over all of it
// below this one, taken and given back at once when the file is opened, and
// by one over each range while it is written.
constexpr std::uint64_t kLockAt = 0x7FFF'FFFF'0000'0000;

bool Unlock(HANDLE file, std::uint64_t offset, std::uint64_t length)
{
    OVERLAPPED at = At(offset);
    return ::UnlockFileEx(file, 0, DWORD(length), DWORD(length >> 32), &at);
}

// Held over [offset, offset + length) and given back when it goes.
class RangeLock {
public:
    RangeLock(HANDLE file, std::uint64_t offset, std::uint64_t length)
        : file_(file), offset_(offset), length_(length),
          held_(Win32().Lock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, offset, length))
    {
    }
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;
    ~RangeLock()
    {
        if (held_)
            Unlock(file_, offset_, length_);
    }
    bool Held() const { return held_; }

private:
    HANDLE file_;
    std::uint64_t offset_, length_;
    bool held_;
};

Failure LockFailure(bool changed = false)
{
    return ::GetLastError() == ERROR_LOCK_VIOLATION
               ? SystemFail(FailureKind::Locked, Say(SentenceId::LockedByOther), changed)
               : Win32Failure(::GetLastError(), changed);
}

constexpr DWORD kChunk = 1u << 30; // one call's count fits in a DWORD

Failure LastFailure(bool changed = false) { return Win32Failure(::GetLastError(), changed); }

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

FileTime TimeOf(LARGE_INTEGER t)
{
    // 100-nanosecond ticks; the epoch does not matter, only equality.
    return {t.QuadPart / 10'000'000, (t.QuadPart % 10'000'000) * 100};
}

Status IdentityOf(HANDLE file, FileIdentity& identity)
{
    FILE_ID_INFO id{};
    FILE_BASIC_INFO times{};
    FILE_STANDARD_INFO standard{};
    if (!Win32().GetInfo(file, FileIdInfo, &id, sizeof id) ||
        !Win32().GetInfo(file, FileBasicInfo, &times, sizeof times) ||
        !Win32().GetInfo(file, FileStandardInfo, &standard, sizeof standard))
        return LastFailure();
    if (standard.Directory)
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::IsFolder));
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, id.FileId.Identifier, 8);
    std::memcpy(&high, id.FileId.Identifier + 8, 8);
    // The volume's serial number and the 128-bit file id name the file:
    // NTFS's ids carry a sequence number, so a file made again under a
    // recycled id has another. No birth time: Wine gives the change time
    // for it, which each write moves.
    identity = {id.VolumeSerialNumber,
                low,
                high,
                std::uint64_t(standard.EndOfFile.QuadPart),
                TimeOf(times.LastWriteTime),
                TimeOf(times.ChangeTime),
                {},
                standard.NumberOfLinks};
    return Done{};
}

// Why a file is not one to open: a folder, or, for writing, a mark its owner
// set. Hidden files are the user's own and are taken like any other.
Status RefusedByAttributes(DWORD attributes, bool forWriting)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::IsFolder));
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::NotRegular));
    if (!forWriting)
        return Done{};
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return SystemFail(FailureKind::NoAccess, Say(SentenceId::WinReadOnly));
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        return SystemFail(FailureKind::NoAccess, Say(SentenceId::WinSystemFile));
    return Done{};
}

// The volume's sector size, which an unbuffered read must be aligned to.
DWORD SectorSize(HANDLE file)
{
    FILE_STORAGE_INFO storage{};
    if (::GetFileInformationByHandleEx(file, FileStorageInfo, &storage, sizeof storage) &&
        storage.PhysicalBytesPerSectorForPerformance >= 512 && storage.PhysicalBytesPerSectorForPerformance <= 65536)
        return storage.PhysicalBytesPerSectorForPerformance;
    return 4096;
}

struct AlignedFree {
    void operator()(void* p) const { ::_aligned_free(p); }
};

} // namespace

// The part before the first dot, trailing spaces aside, in any letter case.
bool IsReservedDeviceName(std::string_view path)
{
    std::string_view name = path.substr(path.find_last_of("/\\:") + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    std::string upper(name);
    for (char& c : upper)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" || upper == "CONOUT$")
        return true;
    const bool port = upper.starts_with("COM") || upper.starts_with("LPT");
    const std::string_view number = std::string_view(upper).substr(std::min<std::size_t>(3, upper.size()));
    return port && (number.size() == 1 ? number[0] >= '0' && number[0] <= '9'
                                       : number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3");
}

Failure Win32Failure(DWORD err, bool changed)
{
    switch (err) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return SystemFail(FailureKind::Locked, Say(SentenceId::LeasedByOther), changed);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return SystemFail(FailureKind::Missing, Literal(Win32Message(err)), changed);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return SystemFail(FailureKind::NoAccess, Literal(Win32Message(err)), changed);
    default:
        return SystemFail(FailureKind::IoError, Literal(Win32Message(err)), changed);
    }
}

std::optional<std::wstring> LongPath(const std::string& path)
{
    const auto utf16 = ToUtf16(path);
    if (!utf16 || utf16->empty())
        return std::nullopt;
    const std::wstring given = Wide(*utf16);
    if (StartsWith(given, L"\\\\?\\"))
        return given;
    const DWORD room = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (room == 0)
        return std::nullopt;
    std::wstring full(room, L'\0');
    const DWORD len = ::GetFullPathNameW(given.c_str(), room, full.data(), nullptr);
    if (len == 0 || len >= room)
        return std::nullopt;
    full.resize(len);
    if (StartsWith(full, L"\\\\.\\"))
        return full; // a device name: left for the checks to refuse
    if (StartsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string Win32Message(DWORD err)
{
    wchar_t* text = nullptr;
    const DWORD len =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string words(text, text + len);
    ::LocalFree(text);
    while (!words.empty() &&
           (words.back() == u'\n' || words.back() == u'\r' || words.back() == u'.' || words.back() == u' '))
        words.pop_back();
    if (words.empty())
        return "Windows error " + std::to_string(err);
    return FromUtf16(words);
}

Win32Calls& Win32()
{
    static Win32Calls calls = kReal;
    return calls;
}

const Win32Calls& RealWin32Calls() { return kReal; }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), uncached_(std::exchange(other.uncached_, nullptr)),
      path_(std::move(other.path_)), dropped_(std::move(other.dropped_)), identity_(other.identity_)
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (handle_)
            Win32().Close(handle_);
        if (uncached_)
            ::CloseHandle(uncached_);
        handle_ = std::exchange(other.handle_, nullptr);
        uncached_ = std::exchange(other.uncached_, nullptr);
        path_ = std::move(other.path_);
        dropped_ = std::move(other.dropped_);
        identity_ = other.identity_;
    }
    return *this;
}

File::~File()
{
    if (uncached_)
        ::CloseHandle(uncached_);
    if (handle_)
        Win32().Close(handle_);
}

Descriptor::~Descriptor() {} // never set on Windows: the walk gives whole paths

Status File::OpenChecked(const FilePlace& place, Access access)
{
    // A place is a whole path here; a folder handle would be another file
    // layer, and a name taken from the wrong folder is the worst outcome.
    if (place.Folder)
        return SystemFail(FailureKind::Missing, Say(SentenceId::WinOpenFolderFile));
    if (place.Name.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(SentenceId::ZeroByteName));
    // Under the \\?\ prefix a name is a name; without it, a device's.
    if (!place.Name.starts_with("\\\\?\\") && IsReservedDeviceName(place.Name))
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::ReservedDeviceName));
    auto wide = LongPath(place.Name);
    if (!wide)
        return SystemFail(FailureKind::Missing, Say(SentenceId::WinNoSuchName));
    path_ = std::move(*wide);
    const bool writes = access != Access::Read;
    // Refuse folders, links the walk did not follow and marked files before
    // opening them at all.
    const DWORD attributes = Win32().GetAttributes(path_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastFailure();
    if (!place.FollowLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return place.SeenAsFile ? SystemFail(FailureKind::Changed, Say(SentenceId::ReplacedByLink))
                                : SystemFail(FailureKind::NotRegularFile, Say(SentenceId::WinLinkNotFollowed));
    if (auto allowed = RefusedByAttributes(attributes, writes); !allowed)
        return allowed;
    // Writing, or as if: others may go on reading, no one else may write,
    // and a program that has it open for writing already makes the open fail
    // with a sharing violation (the counterpart of Linux's read lease).
    // Reading: nothing is kept from anyone, as on Linux.
    const DWORD rights = access == Access::Write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD share = writes ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (place.FollowLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file = Win32().Create(path_.c_str(), rights, share, flags);
    if (file == INVALID_HANDLE_VALUE)
        return LastFailure();
    handle_ = file;
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::NotRegular));
    if (access == Access::Write) {
        if (!RangeLock(file, 0, kLockAt).Held())
            return LockFailure();
        if (!Win32().Lock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, kLockAt, 1))
            return LockFailure();
    }
    return IdentityOf(file, identity_);
}

Status File::Restat() { return IdentityOf(handle_, identity_); }

void File::WillRead(std::uint64_t, std::uint64_t) const {} // Windows takes no such hint for a file's bytes

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    const bool dropped = std::any_of(dropped_.begin(), dropped_.end(),
                                     [&](const Range& r) { return r.From <= offset && offset + buf.size() <= r.To; });
    if (dropped)
        if (auto read = ReadUncached(offset, buf))
            return *read;
    std::size_t done = 0;
    while (done < buf.size()) {
        DWORD n = 0;
        const DWORD count = DWORD(std::min<std::size_t>(buf.size() - done, kChunk));
        if (!Win32().Read(handle_, buf.data() + done, count, &n, offset + done)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return LastFailure();
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// The bytes from the storage, through a handle that bypasses the cache: a
// whole number of sectors into an aligned buffer. Nothing where that cannot
// be (a volume that refuses unbuffered reads, a short read), and the caller
// reads as usual; an error of the storage itself is the read's failure, as
// a read-back is there to see it.
std::optional<Result<std::size_t>> File::ReadUncached(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    if (!uncached_) {
        HANDLE second = ::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
        if (second == INVALID_HANDLE_VALUE)
            return std::nullopt;
        uncached_ = second;
    }
    const std::uint64_t sector = SectorSize(uncached_);
    const std::uint64_t from = offset / sector * sector;
    const std::uint64_t to = (offset + buf.size() + sector - 1) / sector * sector;
    if (to - from > kChunk)
        return std::nullopt;
    std::unique_ptr<std::uint8_t, AlignedFree> aligned(
        static_cast<std::uint8_t*>(::_aligned_malloc(std::size_t(to - from), std::size_t(sector))));
    if (!aligned)
        return std::nullopt;
    DWORD n = 0;
    if (!Win32().Read(uncached_, aligned.get(), DWORD(to - from), &n, from)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_INVALID_PARAMETER || err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION)
            return std::nullopt; // unbuffered reads refused
        return Result<std::size_t>(Win32Failure(err));
    }
    const std::uint64_t end = from + n;
    const std::size_t count = end > offset ? std::size_t(std::min<std::uint64_t>(buf.size(), end - offset)) : 0;
    if (count < buf.size() && end < identity_.Size)
        return std::nullopt; // short of the file's end: not to be trusted
    std::copy_n(aligned.get() + (offset - from), count, buf.data());
    return Result<std::size_t>(count);
}

Status File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf)
{
    const RangeLock lock(handle_, offset, std::max<std::uint64_t>(buf.size(), 1));
    if (!lock.Held())
        return LockFailure();
    std::size_t written = 0;
    while (written < buf.size()) {
        DWORD n = 0;
        const DWORD count = DWORD(std::min<std::size_t>(buf.size() - written, kChunk));
        if (!Win32().Write(handle_, buf.data() + written, count, &n, offset + written))
            return LastFailure(written > 0);
        if (n == 0)
            return SystemFail(FailureKind::IoError, Say(SentenceId::NothingWritten), written > 0);
        written += n;
    }
    return Done{};
}

Status File::SetLength(std::uint64_t length)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = LONGLONG(length);
    if (::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end))
        return Done{};
    return LastFailure();
}

Status File::Sync()
{
    if (Win32().Flush(handle_))
        return Done{};
    return LastFailure();
}

Status File::SetModified(const FileTime& time)
{
    FILE_BASIC_INFO times{}; // a time of 0 is one the call leaves as it is
    times.LastWriteTime.QuadPart = time.Sec * 10'000'000 + time.Nsec / 100;
    if (::SetFileInformationByHandle(handle_, FileBasicInfo, &times, sizeof times))
        return Done{};
    return LastFailure();
}

void File::DropCached(std::uint64_t offset, std::uint64_t len) { dropped_.push_back({offset, offset + len}); }

Status File::Close()
{
    if (uncached_)
        ::CloseHandle(std::exchange(uncached_, nullptr));
    // The handle is gone after CloseHandle whatever it returns; never retry it.
    if (Win32().Close(std::exchange(handle_, nullptr)))
        return Done{};
    return LastFailure();
}

} // namespace velmora
