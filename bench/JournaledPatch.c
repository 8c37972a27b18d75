/* The least a journaled, verified patch can do, in C with the C library
 * alone: per file, open it, pread its first 193 bytes, append one line naming
 * the file and the bytes before and after to a journal and fdatasync it, then
 * pwrite the 192 bytes with the other of two codes at the used code's place,
 * fsync, drop the file's cached pages, pread the 192 back and compare. The
 * journal is made if missing (then its folder is synced once, as a new file's
 * name must outlast a crash); given an existing journal, only the line is
 * synced. With several files it is the sequential journaled loop, one line
 * and one sync per file, as a batch on one worker does.
 * With --at, each FILE is OFFSET:PATH and the four bytes of an MP4 sample
 * entry's code at OFFSET turn from hev1 to hvc1 or back: pread 4, the line
 * and its sync, pwrite 4, fsync, drop, pread 4 back.
 * Usage: JournaledPatch [--at] JOURNAL FILE... */

#define _GNU_SOURCE
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kUsedAt = 188, kHeader = 193, kWritten = 192 };

static int SyncFolderOf(const char* path)
{
    char copy[4096];
    snprintf(copy, sizeof copy, "%s", path);
    const int dir = open(dirname(copy), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int ok = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0)
        close(dir);
    return ok;
}

static int OpenJournal(const char* path)
{
    const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int made = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0 && !SyncFolderOf(path)) {
        close(made);
        return -1;
    }
    return made;
}

static void Hex(char* out, const unsigned char* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    out[2 * n] = 0;
}

static int Record(int journal, const char* path, long offset, const unsigned char* old, const unsigned char* now)
{
    char oldHex[9], newHex[9], line[4352];
    Hex(oldHex, old, 4);
    Hex(newHex, now, 4);
    const int n = snprintf(line, sizeof line, "{\"path\":\"%s\",\"offset\":%ld,\"old\":\"%s\",\"new\":\"%s\"}\n", path,
                           offset, oldHex, newHex);
    return n > 0 && (size_t)n < sizeof line && write(journal, line, (size_t)n) == n && fdatasync(journal) == 0;
}

static int PatchOne(int journal, const char* path)
{
    unsigned char buf[kHeader], back[kWritten];
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int ok = pread(fd, buf, sizeof buf, 0) == sizeof buf;
    unsigned char old[4];
    memcpy(old, buf + kUsedAt, 4);
    if (ok)
        memcpy(buf + kUsedAt, buf[kUsedAt] == 'X' ? "DIVX" : "XVID", 4);
    ok = ok && Record(journal, path, kUsedAt, old, buf + kUsedAt);
    ok = ok && pwrite(fd, buf, kWritten, 0) == kWritten && fsync(fd) == 0;
    ok = ok && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && pread(fd, back, sizeof back, 0) == kWritten &&
         memcmp(back, buf, sizeof back) == 0;
    return close(fd) == 0 && ok;
}

static int PatchCodeAt(int journal, const char* arg)
{
    char* path = NULL;
    const long at = strtol(arg, &path, 10);
    if (*path++ != ':')
        return 0;
    unsigned char old[4], code[4], back[4];
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int ok = pread(fd, old, 4, at) == 4 && (memcmp(old, "hev1", 4) == 0 || memcmp(old, "hvc1", 4) == 0);
    memcpy(code, old[1] == 'e' ? "hvc1" : "hev1", 4);
    ok = ok && Record(journal, path, at, old, code);
    ok = ok && pwrite(fd, code, 4, at) == 4 && fsync(fd) == 0;
    ok = ok && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && pread(fd, back, 4, at) == 4 &&
         memcmp(back, code, 4) == 0;
    return close(fd) == 0 && ok;
}

int main(int argc, char* argv[])
{
    const int codeAt = argc > 1 && strcmp(argv[1], "--at") == 0;
    if (argc < 3 + codeAt) {
        fprintf(stderr, "usage: %s [--at] JOURNAL FILE...\n", argv[0]);
        return 2;
    }
    const int journal = OpenJournal(argv[1 + codeAt]);
    if (journal < 0) {
        perror(argv[1 + codeAt]);
        return 1;
    }
    for (int i = 2 + codeAt; i < argc; ++i)
        if (!(codeAt ? PatchCodeAt(journal, argv[i]) : PatchOne(journal, argv[i]))) {
            perror(argv[i]);
            return 1;
        }
    return close(journal) == 0 ? 0 : 1;
}
