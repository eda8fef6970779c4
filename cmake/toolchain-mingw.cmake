# Windows builds with MinGW-w64, for both machines: set VELMORA_WINDOWS_ARCH
# to i686 (what the 32-bit host loads; its programs run under 32-bit Wine,
# emulated by qemu-i386, see scripts/prepare-wine32.sh) or x86_64 (the same
# sources, runnable here under Wine).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT VELMORA_WINDOWS_ARCH)
  set(VELMORA_WINDOWS_ARCH x86_64)
endif()
# try_compile projects read this file again and need the choice too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_WINDOWS_ARCH)
set(CMAKE_SYSTEM_PROCESSOR ${VELMORA_WINDOWS_ARCH})
set(triple ${VELMORA_WINDOWS_ARCH}-w64-mingw32)
# The -posix compilers: the -win32 ones lack std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER   ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER  ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Static runtime, so the binaries import system DLLs only; no link time in
# the PE header, so that the same sources give the same bytes.
if(VELMORA_WINDOWS_ARCH STREQUAL "i686")
  # What ships is stripped.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s -Wl,--no-insert-timestamp")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -s -Wl,--no-insert-timestamp")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --32-bit)
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
