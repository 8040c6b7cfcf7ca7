/* SPDX-FileCopyrightText: 2026 the testfile authors */
/* SPDX-License-Identifier: MIT */
/* The physical floor of a process that does testfile's job: no C library and
   no start-up code at all, only the kernel's entry point and the open, write,
   close and exit system calls, made inline. x86-64 Linux only. */
#include <fcntl.h>
#include <sys/syscall.h>

static long syscall3(long number, long a, long b, long c)
{
    long result;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c)
                     : "rcx", "r11", "memory");
    return result;
}

__attribute__((noreturn, force_align_arg_pointer)) void _start(void)
{
    long status = 1;
    long fd = syscall3(SYS_open, (long)"test.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) {
        long written = syscall3(SYS_write, fd, (long)"TEST", 4);
        status = syscall3(SYS_close, fd, 0, 0) == 0 && written == 4 ? 0 : 1;
    }
    for (;;)
        syscall3(SYS_exit, status, 0, 0);
}
