// A passthrough file system that answers every request after a set delay, as
// storage across a network does: names and attributes kept a second by the
// kernel (as an SMB client keeps them), file data dropped at each open,
// writes sent through. Requests are served concurrently by a pool of threads,
// and counted per kind. Usage:
//   SlowMount SOURCE MOUNTPOINT [--delay-us N] [--counts FILE] [--trace 1]
// Each SIGUSR1 writes the counts so far to FILE ("kind count" lines); the
// mount ends with fusermount3 -u.
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE

#include <fuse3/fuse_lowlevel.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

// Answers kernel requests by repeating each on the source tree through descriptors. Except for the
// two forget handlers, a request handler first passes through Cross, then works on the descriptor
// its inode number leads to and sends one reply. Entry makes or finds the node behind an inode
// number and Forget gives it back, both under nodesLock; open files and directories travel instead
// in the handle the kernel returns with later calls. The counters are shared by the request
// threads and the signal thread, so they are atomic. main must open the root, block SIGUSR1 and
// start the counting thread before the request loop runs.
enum Kind {
    kLookup,
    kGetattr,
    kSetattr,
    kOpen,
    kCreate,
    kRead,
    kWrite,
    kFlush,
    kFsync,
    kRelease,
    kOpendir,
    kReaddir,
    kReleasedir,
    kRename,
    kUnlink,
    kMkdir,
    kRmdir,
    kStatfs,
    kOther,
    kKinds
};
// Indexed by Kind, so a new kind needs its name at the same position here; kKinds stays last in
// the enum, as it sizes this table and the counters.
static const char* const kNames[kKinds] = {"lookup", "getattr", "setattr", "open",    "create",  "read",       "write",
                                           "flush",  "fsync",   "release", "opendir", "readdir", "releasedir", "rename",
                                           "unlink", "mkdir",   "rmdir",   "statfs",  "other"};
static atomic_long counts[kKinds];
// mostInFlight is the highest inFlight seen since the last report, as WriteCounts sets it back to
// 0.
static atomic_int inFlight, mostInFlight;
static long delayUs = 2000;
static const char* countsPath;
static int traced; // --trace: each read and getattr on standard error, to find where requests come from

// One round trip: counted, then the delay, as the reply cannot come sooner.
static void Cross(enum Kind kind)
{
    atomic_fetch_add(&counts[kind], 1);
    // The fetch returns the value before the addition, so the 1 counts this request itself: the
    // first one alone sees 1.
    const int now = atomic_fetch_add(&inFlight, 1) + 1;
    // Raises the maximum without a lock. A failed exchange loads the current value into most, so
    // the loop ends as soon as another thread has stored one at least as high.
    for (int most = atomic_load(&mostInFlight); now > most;)
        if (atomic_compare_exchange_weak(&mostInFlight, &most, now))
            break;
    // Split because nanosleep refuses a nanosecond part of a full second or more: 1500000 us gives
    // 1 s and 500000000 ns, the default 2000 us gives 0 s and 2000000 ns.
    const struct timespec wait = {delayUs / 1000000, (delayUs % 1000000) * 1000};
    nanosleep(&wait, NULL);
    // Lowered after the wait but before the handler's own work, so the in-flight figure counts
    // requests in their delay, not those busy on the source.
    atomic_fetch_sub(&inFlight, 1);
}

// Inodes: an O_PATH descriptor of the file beneath, found again by its device
// and inode number, kept while the kernel holds lookups of it.
struct Node {
    struct Node *next, *prev;
    int fd;
    dev_t dev;
    ino_t ino;
    // Lookups the kernel has been given and not yet forgotten; at zero Forget frees the node.
    uint64_t lookups;
};
// Both the root directory's node and the head of the circular list: linked to itself, the list is
// empty. Its descriptor is -1 until main opens the source.
static struct Node root = {&root, &root, -1, 0, 0, 2};
// Guards the list links and the lookup counts. NodeOf and FdOf read without it, relying on the
// kernel to name an inode only while it still holds lookups of it.
static pthread_mutex_t nodesLock = PTHREAD_MUTEX_INITIALIZER;

// An inode number is the node's address, except for the root, whose number FUSE fixes. No search
// is needed, but a number is valid only until its node is freed.
static struct Node* NodeOf(fuse_ino_t ino) { return ino == FUSE_ROOT_ID ? &root : (struct Node*)(uintptr_t)ino; }
static int FdOf(fuse_ino_t ino) { return NodeOf(ino)->fd; }

// Fills e for a name in a folder and takes one lookup on its node, which the kernel later returns
// through Forget. Returns 0 or an errno value; on an error no lookup is taken.
static int Entry(int parentFd, const char* name, struct fuse_entry_param* e)
{
    memset(e, 0, sizeof *e);
    e->attr_timeout = 1.0;
    e->entry_timeout = 1.0;
    // O_PATH needs no read permission on the file and has no side effects of an open; with
    // O_NOFOLLOW a symbolic link is itself the thing found, not its target.
    const int fd = openat(parentFd, name, O_PATH | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    if (fstatat(fd, "", &e->attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        // Saved first, since close may change errno.
        const int err = errno;
        close(fd);
        return err;
    }
    // Search, insertion and count happen under one hold of the lock. Otherwise two lookups of one
    // file could make two nodes, or Forget could free the node just found.
    pthread_mutex_lock(&nodesLock);
    struct Node* n = root.next;
    while (n != &root && !(n->dev == e->attr.st_dev && n->ino == e->attr.st_ino))
        n = n->next;
    // Reaching the head again means not found. A node that was found has its own descriptor, so
    // the new one is closed; hard links to one file share a node this way.
    if (n != &root) {
        close(fd);
    } else {
        n = calloc(1, sizeof *n);
        n->fd = fd;
        n->dev = e->attr.st_dev;
        n->ino = e->attr.st_ino;
        n->next = root.next;
        n->prev = &root;
        root.next->prev = n;
        root.next = n;
    }
    n->lookups++;
    pthread_mutex_unlock(&nodesLock);
    e->ino = (uintptr_t)n;
    return 0;
}

// Takes back count lookups at once, as the kernel may return several together: a node looked up
// three times goes after a forget of 3, or of 1 and then 2.
static void Forget(fuse_ino_t ino, uint64_t count)
{
    struct Node* n = NodeOf(ino);
    if (n == &root)
        return;
    pthread_mutex_lock(&nodesLock);
    n->lookups -= count;
    if (n->lookups == 0) {
        n->prev->next = n->next;
        n->next->prev = n->prev;
        // Closed and freed with the lock still held, so that Entry can't come upon the node half
        // removed. Until here the descriptor also kept the inode number from being reused for
        // another file.
        close(n->fd);
        free(n);
    }
    pthread_mutex_unlock(&nodesLock);
}

// Data is dropped at each open, not whenever attributes are read again: a
// stat after a write does not send the next read back to the storage twice.
static void DoInit(void* userdata, struct fuse_conn_info* conn)
{
    (void)userdata;
    conn->want &= ~(unsigned)FUSE_CAP_AUTO_INVAL_DATA;
    // The kernel's default, 12 reads ahead and releases at once, would make
    // the many requests a NAS serves together wait in line.
    conn->max_background = 512;
    // Three quarters of the limit above: at 384 background requests the kernel starts to treat the
    // mount as congested.
    conn->congestion_threshold = 384;
}

// Takes a system call's result and reads errno, so nothing may come between the failing call and
// this one.
static void ReplyErr(fuse_req_t req, int rc) { fuse_reply_err(req, rc == 0 ? 0 : errno); }

static void ReplyEntry(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    struct fuse_entry_param e;
    const int err = Entry(FdOf(parent), name, &e);
    if (err != 0)
        fuse_reply_err(req, err);
    else
        fuse_reply_entry(req, &e);
}

static void DoLookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    Cross(kLookup);
    ReplyEntry(req, parent, name);
}

// Neither counted nor delayed: the kernel waits for no answer to a forget, and fuse_reply_none
// only releases the request.
static void DoForget(fuse_req_t req, fuse_ino_t ino, uint64_t count)
{
    Forget(ino, count);
    fuse_reply_none(req);
}

static void DoForgetMulti(fuse_req_t req, size_t count, struct fuse_forget_data* forgets)
{
    for (size_t i = 0; i < count; i++)
        Forget(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

static void DoGetattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    Cross(kGetattr);
    if (traced)
        fprintf(stderr, "getattr %lx%s\n", (unsigned long)ino, fi ? " (open)" : "");
    struct stat st;
    if (fstatat(FdOf(ino), "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, 1.0);
}

// An O_PATH descriptor can't be read, written or given to fchmod; its entry under /proc leads to
// the same file, even after a rename.
static void ProcPath(fuse_ino_t ino, char* path, size_t size) { snprintf(path, size, "/proc/self/fd/%d", FdOf(ino)); }

static void DoSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int to_set, struct fuse_file_info* fi)
{
    Cross(kSetattr);
    char path[64];
    ProcPath(ino, path, sizeof path);
    int rc = 0;
    if (to_set & FUSE_SET_ATTR_MODE)
        rc = chmod(path, attr->st_mode);
    // Each step runs only if those before it succeeded, so errno still belongs to the first
    // failure when the reply is made. An open handle is used where there is one, as its right to
    // write was settled at open.
    if (rc == 0 && (to_set & FUSE_SET_ATTR_SIZE))
        rc = fi ? ftruncate((int)fi->fh, attr->st_size) : truncate(path, attr->st_size);
    if (rc == 0 && (to_set & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        // UTIME_OMIT leaves a time as it is, so setting one of the two doesn't disturb the other.
        struct timespec t[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (to_set & FUSE_SET_ATTR_ATIME)
            t[0] = attr->st_atim;
        if (to_set & FUSE_SET_ATTR_MTIME)
            t[1] = attr->st_mtim;
        if (to_set & FUSE_SET_ATTR_ATIME_NOW)
            t[0].tv_nsec = UTIME_NOW;
        if (to_set & FUSE_SET_ATTR_MTIME_NOW)
            t[1].tv_nsec = UTIME_NOW;
        rc = fi ? futimens((int)fi->fh, t) : utimensat(AT_FDCWD, path, t, 0);
    }
    struct stat st;
    if (rc != 0 || fstatat(FdOf(ino), "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, 1.0);
}

static void DoOpen(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    Cross(kOpen);
    char path[64];
    ProcPath(ino, path, sizeof path);
    // The /proc entry is itself a link, which O_NOFOLLOW would refuse to open; the file exists
    // already, so O_EXCL with O_CREAT would fail.
    const int fd = open(path, fi->flags & ~(O_NOFOLLOW | O_CREAT | O_EXCL));
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    fi->fh = (uint64_t)fd;
    fi->keep_cache = 0; // the data is read again after each open, as across a network
    fuse_reply_open(req, fi);
}

static void DoCreate(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, struct fuse_file_info* fi)
{
    Cross(kCreate);
    const int fd = openat(FdOf(parent), name, (fi->flags | O_CREAT) & ~O_NOFOLLOW, mode);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    struct fuse_entry_param e;
    const int err = Entry(FdOf(parent), name, &e);
    if (err != 0) {
        // The kernel sends no release for a create that failed, so the descriptor is closed here.
        close(fd);
        {
            fuse_reply_err(req, err);
            return;
        }
    }
    fi->fh = (uint64_t)fd;
    fuse_reply_create(req, &e, fi);
}

static void DoRead(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, struct fuse_file_info* fi)
{
    Cross(kRead);
    if (traced)
        fprintf(stderr, "read %lx %lld %zu\n", (unsigned long)ino, (long long)off, size);
    // At least one byte, since malloc(0) may return NULL.
    char* buf = malloc(size ? size : 1);
    const ssize_t n = pread((int)fi->fh, buf, size, off);
    if (n < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_buf(req, buf, (size_t)n);
    free(buf);
}

static void DoWrite(fuse_req_t req, fuse_ino_t ino, const char* buf, size_t size, off_t off, struct fuse_file_info* fi)
{
    (void)ino;
    Cross(kWrite);
    const ssize_t n = pwrite((int)fi->fh, buf, size, off);
    if (n < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_write(req, (size_t)n);
}

static void DoFlush(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    (void)fi;
    // Writes went straight to the source in DoWrite, so nothing is held back to flush; the close
    // costs its round trip all the same.
    Cross(kFlush);
    fuse_reply_err(req, 0);
}

static void DoFsync(fuse_req_t req, fuse_ino_t ino, int datasync, struct fuse_file_info* fi)
{
    (void)ino;
    Cross(kFsync);
    ReplyErr(req, datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static void DoRelease(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    Cross(kRelease);
    close((int)fi->fh);
    fuse_reply_err(req, 0);
}

static void DoOpendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    Cross(kOpendir);
    // Opening "." relative to the O_PATH descriptor gives one that can be read. Once fdopendir
    // succeeds the stream owns it, and closedir in DoReleasedir closes both.
    const int fd = openat(FdOf(ino), ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd < 0 ? NULL : fdopendir(fd);
    if (!dir) {
        const int err = errno;
        if (fd >= 0)
            close(fd);
        {
            fuse_reply_err(req, err);
            return;
        }
    }
    fi->fh = (uint64_t)(uintptr_t)dir;
    fuse_reply_open(req, fi);
}

static void DoReaddir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, struct fuse_file_info* fi)
{
    (void)ino;
    Cross(kReaddir);
    DIR* dir = (DIR*)(uintptr_t)fi->fh;
    char* buf = malloc(size);
    size_t used = 0;
    // The offset is the telldir value handed out with the last entry the kernel took, or 0 at the
    // start, so a listing goes on where the previous reply ended.
    seekdir(dir, off);
    for (;;) {
        const long at = telldir(dir);
        errno = 0;
        struct dirent* d = readdir(dir);
        if (!d)
            break;
        // Shifting d_type by 12 gives the file type bits of a mode: DT_DIR, 4, becomes 0x4000,
        // which is S_IFDIR.
        struct stat st = {.st_ino = d->d_ino, .st_mode = (mode_t)d->d_type << 12};
        const size_t need = fuse_add_direntry(req, buf + used, size - used, d->d_name, &st, telldir(dir));
        // An entry that doesn't fit isn't written, only its size returned. With 32 bytes left, a
        // ten-letter name needs 24 + 10 rounded up to 40, so the stream steps back and the entry
        // waits for the next request.
        if (need > size - used) {
            seekdir(dir, at);
            break;
        }
        used += need;
    }
    // An empty buffer tells the kernel that the directory has ended.
    fuse_reply_buf(req, buf, used);
    free(buf);
}

static void DoReleasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    Cross(kReleasedir);
    closedir((DIR*)(uintptr_t)fi->fh);
    fuse_reply_err(req, 0);
}

static void DoRename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newparent, const char* newname,
                     unsigned int flags)
{
    Cross(kRename);
    ReplyErr(req, renameat2(FdOf(parent), name, FdOf(newparent), newname, flags));
}

static void DoUnlink(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    Cross(kUnlink);
    // A node for the file may outlive its name; its descriptor keeps the inode until the kernel
    // forgets it.
    ReplyErr(req, unlinkat(FdOf(parent), name, 0));
}

static void DoRmdir(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    Cross(kRmdir);
    ReplyErr(req, unlinkat(FdOf(parent), name, AT_REMOVEDIR));
}

static void DoMkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode)
{
    Cross(kMkdir);
    // The new folder's entry is looked up within the same request, so a mkdir costs one round
    // trip, not two.
    if (mkdirat(FdOf(parent), name, mode) != 0)
        fuse_reply_err(req, errno);
    else
        ReplyEntry(req, parent, name);
}

static void DoStatfs(fuse_req_t req, fuse_ino_t ino)
{
    Cross(kStatfs);
    struct statvfs fs;
    if (fstatvfs(FdOf(ino), &fs) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &fs);
}

static void DoGetxattr(fuse_req_t req, fuse_ino_t ino, const char* name, size_t size)
{
    (void)ino;
    (void)name;
    (void)size;
    Cross(kOther);
    fuse_reply_err(req, ENOSYS); // the kernel asks no more after this
}

static const struct fuse_lowlevel_ops kOps = {
    .init = DoInit,
    .lookup = DoLookup,
    .forget = DoForget,
    .forget_multi = DoForgetMulti,
    .getattr = DoGetattr,
    .setattr = DoSetattr,
    .open = DoOpen,
    .create = DoCreate,
    .read = DoRead,
    .write = DoWrite,
    .flush = DoFlush,
    .fsync = DoFsync,
    .release = DoRelease,
    .opendir = DoOpendir,
    .readdir = DoReaddir,
    .releasedir = DoReleasedir,
    .rename = DoRename,
    .unlink = DoUnlink,
    .rmdir = DoRmdir,
    .mkdir = DoMkdir,
    .statfs = DoStatfs,
    .getxattr = DoGetxattr,
};

static void WriteCounts(void)
{
    char tmp[4096];
    // Written beside the target and renamed over it, so a reader finds either the previous counts
    // or the complete new ones.
    snprintf(tmp, sizeof tmp, "%s.tmp", countsPath);
    FILE* f = fopen(tmp, "w");
    if (!f)
        return;
    for (int k = 0; k < kKinds; k++)
        fprintf(f, "%s %ld\n", kNames[k], atomic_load(&counts[k]));
    // Read and reset in one step, so each report's peak covers the time since the one before,
    // while the counts above run on from the start.
    fprintf(f, "most-in-flight %d\n", atomic_exchange(&mostInFlight, 0));
    fclose(f);
    rename(tmp, countsPath);
}

// Waits for the signal in an ordinary thread, where stdio may be used, as it may not in a signal
// handler.
static void* CountsOnSignal(void* set)
{
    for (int sig; sigwait(set, &sig) == 0;)
        WriteCounts();
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--delay-us N] [--counts FILE] [--trace 1]\n", argv[0]);
        return 2;
    }
    // Options come in pairs from the fourth argument; a last one without its value is passed over.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--delay-us") == 0)
            delayUs = atol(argv[i + 1]);
        else if (strcmp(argv[i], "--counts") == 0)
            countsPath = argv[i + 1];
        else if (strcmp(argv[i], "--trace") == 0)
            traced = atoi(argv[i + 1]);
    }
    // Opened before the mount, so requests reach the folder beneath even if the mount point covers
    // the source.
    root.fd = open(argv[1], O_PATH | O_DIRECTORY);
    if (root.fd < 0) {
        perror(argv[1]);
        return 1;
    }
    static sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, NULL); // every thread started after this leaves it to the one below
    pthread_t counter;
    if (countsPath)
        pthread_create(&counter, NULL, CountsOnSignal, &usr1);

    // With default_permissions the kernel checks owner and mode bits itself, from the attributes
    // returned here.
    char* fuseArgv[] = {argv[0], "-o", "default_permissions,fsname=slowmount,subtype=slowmount", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
    struct fuse_session* se = fuse_session_new(&args, &kOps, sizeof kOps, NULL);
    if (!se || fuse_set_signal_handlers(se) != 0 || fuse_session_mount(se, argv[2]) != 0)
        return 1;
    struct fuse_loop_config* config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(config, 512); // a NAS answers many requests at once
    fuse_loop_cfg_set_idle_threads(config, 64);
    // Blocks until the file system is unmounted or a handled signal ends the session.
    const int rc = fuse_session_loop_mt(se, config);
    fuse_loop_cfg_destroy(config);
    fuse_session_unmount(se);
    fuse_remove_signal_handlers(se);
    fuse_session_destroy(se);
    return rc == 0 ? 0 : 1;
}
