// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// hold-open: a Windows program for the cases, which holds a file open with no
// sharing, as an editor, an indexer or a virus scanner may, so that no other
// program can open it until it lets go.
//
// usage: hold-open FILE
// It opens FILE (which must exist), prints "held" on its standard output once
// it holds it, and lets go and exits when its standard input ends: the harness
// holds the other end of that pipe, so the file is let go when the case ends,
// however it ends.
//
// Exit status: 0 once it has let go, 1 when it cannot open FILE or its hold
// does not keep another open out, 2 when it is called wrongly.

#include <stdio.h>
#include <windows.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: hold-open FILE\n", stderr);
        return 2;
    }
    // Read access is enough: with no sharing, no other open of the file, for
    // reading or writing, succeeds while this handle lives.
    HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold-open: cannot open %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    // It says it holds the file only once it has seen that another open, one
    // that shares everything, is refused: a hold that does not keep others
    // out would leave the case proving nothing.
    HANDLE other =
        CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (other != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) {
        fprintf(stderr,
                "hold-open: %s is open, but another open of it was not refused: error %lu\n",
                argv[1], GetLastError());
        return 1;
    }
    puts("held");
    fflush(stdout);

    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char bytes[64];
    DWORD got = 0;
    while (ReadFile(input, bytes, sizeof bytes, &got, NULL) && got > 0) {
    }
    CloseHandle(file);
    return 0;
}
