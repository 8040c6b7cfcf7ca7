// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// faultfs: a pass-through file system for the cases, which fails one chosen
// operation on /test.txt and passes everything else through to a real directory.
// It reaches a program that strace cannot: one under Wine or qemu-user.
//
// usage: faultfs BACKING MOUNTPOINT OPERATION ERROR
//   OPERATION  open (the open or the create), write, second-write (the second
//              write on test.txt, after a first one let through), flush (at
//              the close), or truncate (an open that empties the file)
//   ERROR      an error name: EACCES, EIO, ENOSPC; or, for write, short: the
//              first write stores only half its bytes and says so; or none
// The first fault it injects is reported on standard error, as "faultfs: injected
// ERROR into OPERATION" (once: a program that retries for ever must not fill the
// disk with the log); with none, each of those operations on any file, as
// "faultfs: saw OPERATION PATH" (second-write only when it is the OPERATION).
// It runs in the foreground until it is unmounted.

#define FUSE_USE_VERSION 35
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static int backing; // the real directory
static const char *operation, *error_name;
static int error, short_write;
static int second_write;    // OPERATION is second-write
static int test_txt_writes; // the writes on /test.txt so far

static const char *relative(const char *path) { return path[1] ? path + 1 : "."; }

static int result(int r) { return r < 0 ? -errno : r; }

// fault OP PATH: the error to fail OP on PATH with, or 0 to let it through.
static int fault(const char *op, const char *path)
{
    if (error == 0 && !short_write) {
        fprintf(stderr, "faultfs: saw %s %s\n", op, path);
        return 0;
    }
    if (error == 0 || strcmp(path, "/test.txt") != 0 || strcmp(op, operation) != 0)
        return 0;
    static int reported;
    if (!reported) {
        fprintf(stderr, "faultfs: injected %s into %s\n", error_name, op);
        reported = 1;
    }
    return -error;
}

static void *fs_init(struct fuse_conn_info *conn, struct fuse_config *cfg)
{
    // An open that empties the file comes as its own truncate, which can fail.
    conn->want &= ~(unsigned int)FUSE_CAP_ATOMIC_O_TRUNC;
    cfg->use_ino = 1;
    cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
    return NULL;
}

static int fs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    if (fi)
        return result(fstat((int)fi->fh, st));
    return result(fstatat(backing, relative(path), st, AT_SYMLINK_NOFOLLOW));
}

static int fs_readlink(const char *path, char *buf, size_t size)
{
    ssize_t n = readlinkat(backing, relative(path), buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

static int fs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset, (void)fi, (void)flags;
    int fd = openat(backing, relative(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -errno;
    }
    for (struct dirent *entry; (entry = readdir(dir));)
        fill(buf, entry->d_name, NULL, 0, 0);
    closedir(dir);
    return 0;
}

static void give_to_caller(const char *path)
{
    struct fuse_context *caller = fuse_get_context();
    // The daemon runs as root; what a case's program makes is the program's.
    if (fchownat(backing, relative(path), caller->uid, caller->gid, AT_SYMLINK_NOFOLLOW) != 0)
        perror("faultfs: chown");
}

static int fs_mkdir(const char *path, mode_t mode)
{
    if (mkdirat(backing, relative(path), mode) != 0)
        return -errno;
    give_to_caller(path);
    return 0;
}

static int fs_unlink(const char *path) { return result(unlinkat(backing, relative(path), 0)); }

static int fs_rmdir(const char *path)
{
    return result(unlinkat(backing, relative(path), AT_REMOVEDIR));
}

static int fs_symlink(const char *target, const char *path)
{
    if (symlinkat(target, backing, relative(path)) != 0)
        return -errno;
    give_to_caller(path);
    return 0;
}

static int fs_rename(const char *from, const char *to, unsigned int flags)
{
    return result(renameat2(backing, relative(from), backing, relative(to), flags));
}

static int fs_link(const char *from, const char *to)
{
    return result(linkat(backing, relative(from), backing, relative(to), 0));
}

static int fs_chmod(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    if (fi)
        return result(fchmod((int)fi->fh, mode));
    return result(fchmodat(backing, relative(path), mode, 0));
}

static int fs_chown(const char *path, uid_t uid, gid_t gid, struct fuse_file_info *fi)
{
    if (fi)
        return result(fchown((int)fi->fh, uid, gid));
    return result(fchownat(backing, relative(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

static int fs_truncate(const char *path, off_t size, struct fuse_file_info *fi)
{
    int e = fault("truncate", path);
    if (e)
        return e;
    if (fi)
        return result(ftruncate((int)fi->fh, size));
    int fd = openat(backing, relative(path), O_WRONLY);
    if (fd < 0)
        return -errno;
    int r = result(ftruncate(fd, size));
    close(fd);
    return r;
}

static int fs_utimens(const char *path, const struct timespec tv[2], struct fuse_file_info *fi)
{
    if (fi)
        return result(futimens((int)fi->fh, tv));
    return result(utimensat(backing, relative(path), tv, AT_SYMLINK_NOFOLLOW));
}

static int fs_open(const char *path, struct fuse_file_info *fi)
{
    int e = fault("open", path);
    if (e)
        return e;
    int fd = openat(backing, relative(path), fi->flags & ~O_TRUNC);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_create(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    int e = fault("open", path);
    if (e)
        return e;
    int fd = openat(backing, relative(path), fi->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    give_to_caller(path);
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_read(const char *path, char *buf, size_t size, off_t offset,
                   struct fuse_file_info *fi)
{
    (void)path;
    return result((int)pread((int)fi->fh, buf, size, offset));
}

static int fs_write(const char *path, const char *buf, size_t size, off_t offset,
                    struct fuse_file_info *fi)
{
    if (short_write && strcmp(path, "/test.txt") == 0 && size > 1) {
        short_write = 0;
        fprintf(stderr, "faultfs: injected short into write\n");
        size /= 2;
    } else {
        int e = fault("write", path);
        if (e)
            return e;
        // A program that checks only its first write is caught only when a
        // later one fails.
        if (second_write && strcmp(path, "/test.txt") == 0 && ++test_txt_writes == 2) {
            e = fault("second-write", path);
            if (e)
                return e;
        }
    }
    return result((int)pwrite((int)fi->fh, buf, size, offset));
}

static int fs_flush(const char *path, struct fuse_file_info *fi)
{
    (void)fi;
    return fault("flush", path);
}

static int fs_release(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int fs_fsync(const char *path, int datasync, struct fuse_file_info *fi)
{
    (void)path;
    return result(datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static int fs_statfs(const char *path, struct statvfs *st)
{
    (void)path;
    return result(fstatvfs(backing, st));
}

static int fs_access(const char *path, int mask)
{
    return result(faccessat(backing, relative(path), mask, AT_SYMLINK_NOFOLLOW));
}

static const struct fuse_operations operations = {
    .init = fs_init,
    .getattr = fs_getattr,
    .readlink = fs_readlink,
    .readdir = fs_readdir,
    .mkdir = fs_mkdir,
    .unlink = fs_unlink,
    .rmdir = fs_rmdir,
    .symlink = fs_symlink,
    .rename = fs_rename,
    .link = fs_link,
    .chmod = fs_chmod,
    .chown = fs_chown,
    .truncate = fs_truncate,
    .utimens = fs_utimens,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .flush = fs_flush,
    .release = fs_release,
    .fsync = fs_fsync,
    .statfs = fs_statfs,
    .access = fs_access,
};

static const struct {
    const char *name;
    int value;
} errors[] = {{"EACCES", EACCES}, {"EIO", EIO}, {"ENOSPC", ENOSPC}};

int main(int argc, char *argv[])
{
    if (argc != 5) {
        fprintf(stderr, "usage: faultfs BACKING MOUNTPOINT open|write|second-write|flush|truncate "
                        "ERROR|short|none\n");
        return 2;
    }
    operation = argv[3];
    error_name = argv[4];
    if (strcmp(operation, "open") && strcmp(operation, "write") &&
        strcmp(operation, "second-write") && strcmp(operation, "flush") &&
        strcmp(operation, "truncate")) {
        fprintf(stderr, "faultfs: no such operation: %s\n", operation);
        return 2;
    }
    if (strcmp(operation, "write") == 0 && strcmp(error_name, "short") == 0)
        short_write = 1;
    second_write = strcmp(operation, "second-write") == 0;
    for (size_t i = 0; i < sizeof errors / sizeof errors[0]; i++)
        if (strcmp(error_name, errors[i].name) == 0)
            error = errors[i].value;
    if (!error && !short_write && strcmp(error_name, "none") != 0) {
        fprintf(stderr, "faultfs: no such error: %s\n", error_name);
        return 2;
    }
    backing = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (backing < 0) {
        perror(argv[1]);
        return 2;
    }
    // Single-threaded, in the foreground. Under root the cases run the program
    // as another user, who must be let in; an ordinary user's run is their own,
    // and fusermount3 lets a user ask for allow_other only where fuse.conf says so.
    char *options = getuid() == 0 ? "allow_other,fsname=faultfs" : "fsname=faultfs";
    char *args[] = {argv[0], argv[2], "-f", "-s", "-o", options, NULL};
    return fuse_main(6, args, &operations, NULL);
}
