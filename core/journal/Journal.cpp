#include "journal/Journal.h"

#include "Sentences.h"
#include "checksum/Crc32.h"
#include "files/File.h"
#include "journal/JsonRead.h"

#include <algorithm>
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
#include <chrono>
#include <system_error>

namespace velmora {

namespace {

// Version 2: every line ends in the checksum of the rest of it. Version 1
// journals, of the release before, have none and are still read.
constexpr std::string_view kHeadStart = "{\"velmora_journal\":2";
constexpr std::string_view kSealStart = ",\"crc32\":\"";
constexpr std::size_t kSealLen = kSealStart.size() + 8 + 2; // the eight digits, the quote and the brace
constexpr std::size_t kMaxRunBytes = 1 << 20;               // no write of ours is larger

// The few file calls of the journal, on each system. A journal is opened
// only as a regular file: never through a link, never blocking on a FIFO.
enum class Open { Read, Append, Make };

#ifdef _WIN32
int OpenPath(const std::string& path, Open how)
{
    const auto wide = ToUtf16(path);
    if (!wide) {
        errno = ENOENT;
        return -1;
    }
    const int flags = how == Open::Read   ? _O_RDONLY | _O_BINARY
                      : how == Open::Make ? _O_RDWR | _O_CREAT | _O_EXCL | _O_APPEND | _O_BINARY
                                          : _O_RDWR | _O_APPEND | _O_BINARY;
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

bool OwnedByOther(const struct stat&) { return false; }

void Unlink(const std::string& path)
{
    if (const auto wide = ToUtf16(path))
        ::_wunlink(reinterpret_cast<const wchar_t*>(wide->c_str()));
}

int Truncate(int fd, std::int64_t size) { return ::_chsize_s(fd, size) == 0 ? 0 : -1; }

// The file's first bytes; appending writes go to the end whatever the position.
long ReadStart(int fd, std::string& buf)
{
    if (::_lseeki64(fd, 0, SEEK_SET) != 0)
        return -1;
    return ::_read(fd, buf.data(), unsigned(buf.size()));
}
#else
int OpenPath(const std::string& path, Open how)
{
    constexpr int kAlways = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    if (how == Open::Make)
        return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kAlways, 0600);
    // Through the file layer's calls, which the fault tests make fail.
    return Sys().Open(AT_FDCWD, path.c_str(), (how == Open::Read ? O_RDONLY : O_RDWR | O_APPEND) | kAlways);
}

// Through the file layer's calls too, so a fault test can fail a line's sync.
int SyncData(int fd) { return Sys().SyncData(fd); }

bool SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = Sys().Open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && Sys().Fsync(dir) == 0;
    const int err = errno;
    if (dir >= 0)
        Sys().Close(dir);
    errno = err;
    return synced;
}

bool OwnedByOther(const struct stat& st) { return st.st_uid != ::geteuid(); }

void Unlink(const std::string& path) { ::unlink(path.c_str()); }

int Truncate(int fd, std::int64_t size) { return ::ftruncate(fd, off_t(size)); }

long ReadStart(int fd, std::string& buf) { return long(::pread(fd, buf.data(), buf.size(), 0)); }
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

// The CRC-32 of a line's text, as eight hex digits.
std::string Crc32Text(std::string_view text)
{
    const std::uint32_t crc = Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const std::uint8_t bytes[] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                  std::uint8_t(crc)};
    return Hex(bytes);
}

// The line, an object, with the checksum of its text as its last field, so
// that a line edited by hand or damaged is told from one Velmora wrote.
std::string Sealed(std::string line)
{
    const std::string crc = Crc32Text(line);
    line.pop_back();
    return line + std::string(kSealStart) + crc + "\"}";
}

// A line's text without its checksum; `sealed` says whether it had one.
// None where the checksum does not fit the text.
std::optional<std::string> Unsealed(std::string_view line, bool& sealed)
{
    const std::size_t at = line.size() >= kSealLen ? line.size() - kSealLen : std::string_view::npos;
    sealed = at != std::string_view::npos && line.substr(at, kSealStart.size()) == kSealStart && line.ends_with("\"}");
    if (!sealed)
        return std::string(line);
    std::string text = std::string(line.substr(0, at)) + "}";
    if (line.substr(at + kSealStart.size(), 8) != Crc32Text(text))
        return std::nullopt;
    return text;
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
    // Only a whole text, from the first byte, may change its length.
    if (!offset || !offset->Unsigned() || !old || !now || (old->size() != now->size() && *offset->Unsigned() != 0) ||
        old->empty() || old->size() > kMaxRunBytes || now->size() > kMaxRunBytes)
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
    const JsonValue* keep = line.Field("keep_time");
    entry.KeepTime = keep && keep->Kind == JsonValue::Type::Bool && keep->Flag;
    for (const JsonValue& item : runs->Items) {
        auto run = RunFrom(item);
        if (!run)
            return std::nullopt;
        entry.Runs.push_back(std::move(*run));
    }
    const bool lengthChanges = std::any_of(entry.Runs.begin(), entry.Runs.end(),
                                           [](const RunChange& run) { return run.Old.size() != run.New.size(); });
    if (lengthChanges != WholeText(entry))
        return std::nullopt;
    return entry;
}

// The failure of a journal call, in the words of `id`: %1 the journal, %2 the system's reason.
Failure ErrnoFailure(SentenceId id, const std::string& path)
{
    const int err = errno;
    if (err == ELOOP)
        return Fail(FailureKind::NotRegularFile, Say(SentenceId::JournalIsLink, {FileName(path)}));
    return Fail(KindOfErrno(err), Say(id, {FileName(path), ErrnoSentence(err)}));
}

// A journal is a regular file; one of another user's is said so, for the caller to weigh.
Status CheckOpened(int fd, const std::string& path, bool& othersFile)
{
    struct stat st {};
#ifdef _WIN32
    if (::fstat(fd, &st) != 0)
#else
    if (Sys().Fstat(fd, &st) != 0)
#endif
        return ErrnoFailure(SentenceId::JournalNotRead, path);
    if (!S_ISREG(st.st_mode))
        return Fail(FailureKind::NotRegularFile, Say(SentenceId::JournalNotRegular, {FileName(path)}));
    othersFile = OwnedByOther(st);
    return Done{};
}

Result<std::string> ReadAll(int fd, const std::string& path)
{
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        text.append(buf, std::size_t(n > 0 ? n : 0));
    if (n < 0)
        return ErrnoFailure(SentenceId::JournalNotRead, path);
    return text;
}

// The first line of a journal, read as JSON; none where it is no journal's.
std::optional<JsonValue> HeadOf(std::string_view text)
{
    auto head = ReadJson(text.substr(0, text.find('\n')));
    if (!head || !head->Field("velmora_journal"))
        return std::nullopt;
    return head;
}

std::string HeadLine(const std::string& command)
{
    const bool named = !command.empty() && ValidUtf8(command);
    return Sealed(std::string(kHeadStart) + (named ? ",\"command\":" + Quoted(command) : std::string()) + "}") + "\n";
}

// Whether every line must carry its checksum: in all journals but those of
// the release before, whose first line says version 1 and has none.
bool SealsRequired(std::string_view text)
{
    bool sealed = false;
    const auto head = Unsealed(text.substr(0, text.find('\n')), sealed);
    const auto value = head ? ReadJson(*head) : std::nullopt;
    const JsonValue* version = value ? value->Field("velmora_journal") : nullptr;
    return sealed || !version || version->Unsigned() != std::optional<std::uint64_t>(1);
}

std::string NowTime()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now);
    return Time({secs.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(now - secs).count()});
}

// Reads every line: a change, an undo's record, or a damaged line (one
// whose checksum fails, or that lacks one where the journal needs it).
void ReadLines(std::string_view text, JournalContents& contents)
{
    const bool sealsRequired = SealsRequired(text);
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        ++number;
        bool sealed = false;
        const auto plain = Unsealed(line, sealed);
        const bool trusted = plain && (sealed || !sealsRequired);
        const auto value = line.empty() || !trusted ? std::nullopt : ReadJson(*plain);
        auto entry = value ? EntryFrom(*value) : std::nullopt;
        if (entry) {
            contents.Entries.push_back(std::move(*entry));
            contents.EntryLines.push_back(number);
        } else if (value && number > 1 && value->Field("undone") && value->Field("undone")->Items.size() == 2) {
            contents.Undone = true;
        } else if (!line.empty() && !(number == 1 && value && value->Field("velmora_journal"))) {
            contents.DamagedLines.push_back(number);
            contents.LastCutShort = end == text.size();
        }
        at = end + 1;
    }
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

bool WholeText(const JournalEntry& entry)
{
    return entry.Runs.size() == 1 && entry.Runs[0].Offset == 0 && entry.Runs[0].Old.size() == entry.Identity.Size &&
           entry.Runs[0].Old.size() != entry.Runs[0].New.size();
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
    return Sealed(line + (e.KeepTime ? "],\"keep_time\":true}" : "]}"));
}

Result<JournalContents> ReadJournal(const std::string& path)
{
    const int fd = OpenPath(path, Open::Read);
    if (fd < 0)
        return ErrnoFailure(SentenceId::JournalNotOpened, path);
    JournalContents contents;
    auto checked = CheckOpened(fd, path, contents.OthersFile);
    auto text = checked ? ReadAll(fd, path) : Result<std::string>(checked.Error());
    ::close(fd);
    if (!text)
        return text.Error();
    const auto head = HeadOf(*text);
    if (!head && !text->empty())
        return Fail(FailureKind::UnknownFormat, Say(SentenceId::JournalNotJournal, {FileName(path)}));
    if (const JsonValue* command = head ? head->Field("command") : nullptr)
        contents.Command = command->Text;
    ReadLines(*text, contents);
    return contents;
}

Status CheckJournalPath(const std::string& path)
{
    const int fd = OpenPath(path, Open::Read);
    if (fd < 0 && errno == ENOENT)
        return Done{};
    if (fd < 0)
        return ErrnoFailure(SentenceId::JournalNotOpened, path);
    bool others = false;
    auto checked = CheckOpened(fd, path, others);
    std::string start(4096, '\0');
    const ssize_t n = checked ? ::read(fd, start.data(), start.size()) : 0;
    ::close(fd);
    if (!checked)
        return checked;
    if (others)
        return Fail(FailureKind::NoAccess, Say(SentenceId::JournalOthers, {FileName(path)}));
    start.resize(std::size_t(n > 0 ? n : 0));
    if (!start.empty() && !HeadOf(start))
        return Fail(FailureKind::UnknownFormat, Say(SentenceId::JournalNotJournal, {FileName(path)}));
    return Done{};
}

Status MarkUndone(const std::string& path, std::size_t files)
{
    const int fd = OpenPath(path, Open::Append);
    if (fd < 0)
        return ErrnoFailure(SentenceId::JournalNotWritten, path);
    const std::string line = Sealed("{\"undone\":" + NowTime() + ",\"files\":" + std::to_string(files) + "}") + "\n";
    bool others = false;
    auto checked = CheckOpened(fd, path, others);
    const bool written = checked && ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    const bool synced = written && SyncData(fd) == 0;
    const Failure failure =
        checked ? ErrnoFailure(written ? SentenceId::JournalNotSynced : SentenceId::JournalNotWritten, path)
                : checked.Error();
    ::close(fd);
    if (!synced)
        return failure;
    return Done{};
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

// The one place the journal file is opened or made: a new name is made
// (never a link followed), an existing one is taken only as a journal of
// the user's own.
Status Journal::OpenOnce()
{
    if (fd_ >= 0)
        return Done{};
    fd_ = OpenPath(path_, Open::Make);
    made_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST)
        fd_ = OpenPath(path_, Open::Append);
    if (fd_ < 0)
        return ErrnoFailure(SentenceId::JournalNotMade, path_);
    auto usable = CheckTaken(fd_);
    if (!usable) {
        if (made_)
            Unlink(path_);
        ::close(std::exchange(fd_, -1));
    }
    return usable;
}

// The file opened is a regular file of the user's; one that was there
// already must begin with a journal's first line (checked on the descriptor
// itself, so no file put in its place meanwhile is taken). Notes its size.
Status Journal::CheckTaken(int fd)
{
    bool others = false;
    if (auto checked = CheckOpened(fd, path_, others); !checked)
        return checked;
    if (others)
        return Fail(FailureKind::NoAccess, Say(SentenceId::JournalOthers, {FileName(path_)}));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return ErrnoFailure(SentenceId::JournalNotRead, path_);
    sizeAtOpen_ = std::int64_t(st.st_size);
    if (st.st_size == 0)
        return Done{}; // made now, or an empty file to begin
    std::string start(4096, '\0');
    const long n = ReadStart(fd, start);
    start.resize(std::size_t(n > 0 ? n : 0));
    if (!HeadOf(start))
        return Fail(FailureKind::UnknownFormat, Say(SentenceId::JournalNotJournal, {FileName(path_)}));
    return Done{};
}

// A first write that failed leaves no journal that holds no change, which
// would hide the batch before from undo --last: a file it made is removed,
// one it appended to is cut back.
void Journal::ForgetFirstWrite()
{
    if (fd_ < 0)
        return;
    if (made_)
        Unlink(path_);
    else
        (void)Truncate(fd_, sizeAtOpen_);
    ::close(std::exchange(fd_, -1));
}

Status Journal::WriteAndSync(const std::string& lines)
{
    const bool first = fd_ < 0;
    auto written = WriteLines(first, lines);
    if (!written && first)
        ForgetFirstWrite();
    return written;
}

Status Journal::WriteLines(bool first, const std::string& lines)
{
    if (auto opened = OpenOnce(); !opened)
        return opened;
    const std::string text = first && sizeAtOpen_ == 0 ? HeadLine(command_) + lines : lines;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ErrnoFailure(SentenceId::JournalNotWritten, path_);
        done += std::size_t(n);
    }
    if (SyncData(fd_) != 0)
        return ErrnoFailure(SentenceId::JournalNotSynced, path_);
    // The new file's name must outlast a crash as its lines do. Synced after
    // the file's data, the folder's entry has mostly gone out with it (ext4
    // commits both in one transaction), where synced before it cost a commit
    // of its own.
    if (!folderSynced_ && !SyncFolderOf(path_))
        return ErrnoFailure(SentenceId::JournalNotSynced, path_);
    folderSynced_ = true;
    return Done{};
}

} // namespace velmora
