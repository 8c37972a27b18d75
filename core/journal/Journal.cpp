#include "journal/Journal.h"

#include "files/File.h"
#include "journal/JsonRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include "files/WideText.h"
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

#include <cerrno>
#include <charconv>
#include <system_error>

namespace velmora {

namespace {

constexpr std::string_view kHead = "{\"velmora_journal\":1}\n";
constexpr std::size_t kMaxRunBytes = 1 << 20; // no write of ours is larger

// The few file calls of the journal, on each system.
#ifdef _WIN32
int OpenPath(const std::string& path, bool forAppending)
{
    const auto wide = ToUtf16(path);
    if (!wide) {
        errno = ENOENT;
        return -1;
    }
    const int flags = forAppending ? _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY : _O_RDONLY | _O_BINARY;
    return ::_wopen(reinterpret_cast<const wchar_t*>(wide->c_str()), flags, _S_IREAD | _S_IWRITE);
}

int SyncData(int fd)
{
    if (::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))))
        return 0;
    errno = EIO;
    return -1;
}

// A folder cannot be flushed through a handle on Windows; NTFS keeps its
// entries in its own log.
bool SyncFolderOf(const std::string&) { return true; }
#else
int OpenPath(const std::string& path, bool forAppending)
{
    if (forAppending)
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

int SyncData(int fd) { return ::fdatasync(fd); }

bool SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return synced;
}
#endif

std::string Hex(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16).ptr != text.data() + 2 * i + 2)
            return std::nullopt;
    return bytes;
}

bool ValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = std::uint8_t(text[i]);
        const std::size_t len = b < 0x80                ? 1
                                : b >= 0xC2 && b < 0xE0 ? 2
                                : b >= 0xE0 && b < 0xF0 ? 3
                                : b >= 0xF0 && b < 0xF5 ? 4
                                                        : 0;
        if (len == 0 || i + len > text.size())
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((std::uint8_t(text[i + k]) & 0xC0) != 0x80)
                return false;
        const auto b1 = std::uint8_t(text[i + 1 < text.size() ? i + 1 : i]);
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
            (b == 0xF4 && b1 >= 0x90))
            return false; // overlong, surrogate, or beyond U+10FFFF
        i += len;
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (std::uint8_t(c) < 0x20) {
            static constexpr char kDigits[] = "0123456789abcdef";
            out += "\\u00";
            out += kDigits[std::uint8_t(c) >> 4];
            out += kDigits[c & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Time(const FileTime& t)
{
    std::string text = "[";
    text += std::to_string(t.Sec);
    text += ',';
    text += std::to_string(t.Nsec);
    return text + "]";
}

std::optional<FileTime> TimeFrom(const JsonValue* value)
{
    if (!value || value->Items.size() != 2)
        return std::nullopt;
    const auto sec = value->Items[0].Signed(), nsec = value->Items[1].Signed();
    if (!sec || !nsec)
        return std::nullopt;
    return FileTime{*sec, *nsec};
}

std::optional<std::vector<std::uint8_t>> HexField(const JsonValue& object, std::string_view name)
{
    const JsonValue* value = object.Field(name);
    if (!value || value->Kind != JsonValue::Type::String)
        return std::nullopt;
    return FromHex(value->Text);
}

// Only a Windows file id longer than 64 bits has one; absent, it is 0.
std::uint64_t InodeHighFrom(const JsonValue& line)
{
    const JsonValue* high = line.Field("inode_high");
    return high && high->Unsigned() ? *high->Unsigned() : 0;
}

std::optional<RunChange> RunFrom(const JsonValue& value)
{
    const JsonValue* offset = value.Field("offset");
    auto old = HexField(value, "old"), now = HexField(value, "new");
    if (!offset || !offset->Unsigned() || !old || !now || old->size() != now->size() || old->empty() ||
        old->size() > kMaxRunBytes)
        return std::nullopt;
    return RunChange{*offset->Unsigned(), std::move(*old), std::move(*now)};
}

std::optional<JournalEntry> EntryFrom(const JsonValue& line)
{
    auto path = HexField(line, "path_hex");
    const JsonValue *device = line.Field("device"), *inode = line.Field("inode"), *size = line.Field("size"),
                    *runs = line.Field("runs");
    const auto born = TimeFrom(line.Field("born")), modified = TimeFrom(line.Field("modified")),
               changed = TimeFrom(line.Field("changed"));
    if (!path || path->empty() || !device || !device->Unsigned() || !inode || !inode->Unsigned() || !size ||
        !size->Unsigned() || !born || !modified || !changed || !runs || runs->Items.empty())
        return std::nullopt;
    JournalEntry entry{
        std::string(path->begin(), path->end()),
        {*device->Unsigned(), *inode->Unsigned(), InodeHighFrom(line), *size->Unsigned(), *modified, *changed, *born},
        {},
        {}};
    if (const auto folder = HexField(line, "cwd_hex"))
        entry.Folder.assign(folder->begin(), folder->end());
    for (const JsonValue& item : runs->Items) {
        auto run = RunFrom(item);
        if (!run)
            return std::nullopt;
        entry.Runs.push_back(std::move(*run));
    }
    return entry;
}

Failure ErrnoFailure(const std::string& what)
{
    const int err = errno;
    return SystemFail(KindOfErrno(err), Literal(what + Render(ErrnoWords(err))));
}

// A path that names its file whatever the working folder: on Windows one
// that starts with a drive (C: and the drive's own folder complete it), a
// root or a share (a slash or a backslash, \\server or \\?\ included).
bool IsAbsolute(std::string_view path)
{
#ifdef _WIN32
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || path.starts_with('/') || path.starts_with('\\');
#else
    return path.starts_with('/');
#endif
}

} // namespace

std::string PathToOpen(const JournalEntry& entry)
{
    if (IsAbsolute(entry.Path) || entry.Folder.empty())
        return entry.Path;
    const bool ends = entry.Folder.ends_with('/') || entry.Folder.ends_with('\\');
#ifdef _WIN32
    return entry.Folder + (ends ? "" : "\\") + entry.Path;
#else
    return entry.Folder + (ends ? "" : "/") + entry.Path;
#endif
}

std::string JournalLine(const JournalEntry& e)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(e.Path.data());
    std::string line = "{\"path\":" + (ValidUtf8(e.Path) ? Quoted(e.Path) : std::string("null")) + ",\"path_hex\":\"" +
                       Hex({bytes, e.Path.size()}) + "\"";
    const auto* folder = reinterpret_cast<const std::uint8_t*>(e.Folder.data());
    line += ",\"cwd_hex\":\"" + Hex({folder, e.Folder.size()}) + "\"";
    line += ",\"device\":" + std::to_string(std::uint64_t(e.Identity.Device)) +
            ",\"inode\":" + std::to_string(std::uint64_t(e.Identity.Inode)) +
            (e.Identity.InodeHigh ? ",\"inode_high\":" + std::to_string(e.Identity.InodeHigh) : std::string()) +
            ",\"size\":" + std::to_string(e.Identity.Size) + ",\"born\":" + Time(e.Identity.Born) +
            ",\"modified\":" + Time(e.Identity.Modified) + ",\"changed\":" + Time(e.Identity.Changed) + ",\"runs\":[";
    for (std::size_t i = 0; i < e.Runs.size(); ++i)
        line += std::string(i ? "," : "") + "{\"offset\":" + std::to_string(e.Runs[i].Offset) + ",\"old\":\"" +
                Hex(e.Runs[i].Old) + "\",\"new\":\"" + Hex(e.Runs[i].New) + "\"}";
    return line + "]}";
}

Result<JournalContents> ReadJournal(const std::string& path)
{
    const int fd = OpenPath(path, false);
    if (fd < 0)
        return ErrnoFailure("the journal could not be opened: ");
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        text.append(buf, std::size_t(n > 0 ? n : 0));
    const Failure readFailure = n < 0 ? ErrnoFailure("the journal could not be read: ") : Failure{};
    ::close(fd);
    if (n < 0)
        return readFailure;
    JournalContents contents;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        ++number;
        const auto value = line.empty() ? std::nullopt : ReadJson(line);
        auto entry = value ? EntryFrom(*value) : std::nullopt;
        if (entry) {
            contents.Entries.push_back(std::move(*entry));
            contents.EntryLines.push_back(number);
        } else if (!line.empty() && !(value && value->Field("velmora_journal"))) {
            contents.DamagedLines.push_back(number);
            contents.LastCutShort = end == text.size();
        }
        at = end + 1;
    }
    return contents;
}

Journal::~Journal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status Journal::Record(const JournalEntry& entry)
{
    const std::string line = JournalLine(entry) + "\n";
    std::unique_lock lock(mutex_);
    pending_ += line;
    const std::uint64_t mine = ++queued_;
    while (durable_ < mine) {
        if (broken_)
            return *broken_;
        if (writing_) {
            synced_.wait(lock);
            continue;
        }
        // This thread writes what is pending, its own line and others', while
        // the next lines gather for the sync after.
        writing_ = true;
        const std::string lines = std::exchange(pending_, {});
        const std::uint64_t upTo = queued_;
        lock.unlock();
        auto written = WriteAndSync(lines);
        lock.lock();
        writing_ = false;
        if (written)
            durable_ = upTo;
        else
            broken_ = written.Error();
        synced_.notify_all();
    }
    return Done{};
}

Status Journal::OpenOnce()
{
    if (fd_ >= 0)
        return Done{};
    fd_ = OpenPath(path_, true);
    if (fd_ < 0)
        return ErrnoFailure("the undo journal " + path_ + " could not be made: ");
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return ErrnoFailure("the undo journal could not be read: ");
    if (!S_ISREG(st.st_mode))
        return Fail(FailureKind::NotRegularFile, "the undo journal " + path_ + " is not a regular file");
    if (st.st_size == 0 && ::write(fd_, kHead.data(), kHead.size()) != ssize_t(kHead.size()))
        return ErrnoFailure("the undo journal could not be written: ");
    // The new file's name must outlast a crash as its lines do.
    if (!SyncFolderOf(path_))
        return ErrnoFailure("the undo journal's folder could not be synced: ");
    return Done{};
}

Status Journal::WriteAndSync(const std::string& lines)
{
    if (auto opened = OpenOnce(); !opened)
        return opened;
    for (std::size_t done = 0; done < lines.size();) {
        const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ErrnoFailure("the undo journal could not be written: ");
        done += std::size_t(n);
    }
    if (SyncData(fd_) != 0)
        return ErrnoFailure("the undo journal could not be synced: ");
    return Done{};
}

} // namespace velmora
