# The same source against musl's C library (Debian's musl-tools). musl-gcc
# compiles the C++ source: the program uses nothing of the C++ runtime, so none
# is linked, and the project's default static link takes in musl whole.
set(CMAKE_CXX_COMPILER musl-gcc)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
