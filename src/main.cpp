// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// testfile: leave "test.txt" holding exactly "TEST" in the working directory.
// Exit status 0 when the file was written, 1 when it was not. Prints nothing.

#include <stdio.h> // not <cstdio>: the musl build (musl.specs, -nostdinc) has no C++ headers

int main()
{
    FILE *file = fopen("test.txt", "w");
    if (file == nullptr)
        return 1;

    // The bytes sit in the stream's buffer until the flush; a full volume shows up
    // there, and not every C runtime reports it again from fclose.
    bool written = fwrite("TEST", 1, 4, file) == 4;
    written = fflush(file) == 0 && written;
    written = fclose(file) == 0 && written;
    return written ? 0 : 1;
}
