# Cross-build for 64-bit Windows with Clang, against MinGW-w64's headers and libraries and the
# posix-threads flavour of its GCC's C++ library: the toolchain of the shipped DLLs, linked by LLD,
# which writes the PDB that Windows' own symbol reader finds beside each DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_SYSROOT /usr/${triple})

# Clang does not look in Debian's folder of MinGW's GCC ("12-posix"): its C++ headers and its
# libraries are named here.
file(GLOB gcc_dirs LIST_DIRECTORIES true "/usr/lib/gcc/${triple}/*-posix")
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
if(NOT EXISTS "${gcc_dir}/include/c++")
    message(FATAL_ERROR "No posix-threads GCC for ${triple} under /usr/lib/gcc/${triple}")
endif()
set(cxx_headers "${gcc_dir}/include/c++")
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${cxx_headers} -isystem ${cxx_headers}/${triple} -isystem ${cxx_headers}/backward")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${gcc_dir} -pthread -fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-L${gcc_dir} -pthread -fuse-ld=lld")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${gcc_dir} -pthread -fuse-ld=lld")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
