# The same source against musl's C library (Debian's musl-tools), linked
# statically. musl-gcc compiles the C++ source; the program uses nothing of the
# C++ runtime, so none is linked.
set(CMAKE_CXX_COMPILER musl-gcc)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
