// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// __chkstk for 64-bit ARM Windows, which the runtime's calls need and which
// GCC's libgcc would give. A function that moves the stack pointer down by
// more than a page calls it first, with that size in 16-byte units in x15.
// It reads one word in every page of that span, from the top down, so that
// Windows' guard page commits the stack as it grows and a span never skips
// past it. It changes x16 and x17 only, and leaves moving the stack pointer
// to its caller.
    .text
    .p2align 2
    .globl __chkstk
    .def __chkstk
    .scl 2
    .type 32
    .endef
__chkstk:
    lsl x16, x15, #4
    mov x17, sp
1:
    sub x17, x17, #4096
    subs x16, x16, #4096
    ldr xzr, [x17]
    b.gt 1b
    ret
