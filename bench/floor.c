/* SPDX-FileCopyrightText: 2026 the testfile authors */
/* SPDX-License-Identifier: MIT */
/* The cheapest process that does testfile's job: the same open, write and
   close as raw system calls, no buffered stream. */
#include <fcntl.h>
#include <unistd.h>

int main(void)
{
    int fd = open("test.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return 1;
    ssize_t n = write(fd, "TEST", 4);
    return close(fd) == 0 && n == 4 ? 0 : 1;
}
