# Debian's mingw-w64 compilers with POSIX threads, for 64-bit Windows. The libraries are looked
# for only in CMAKE_PREFIX_PATH (the cross-built SDK) and mingw's own folder; the programs (moc,
# uic, rcc) are the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt finds its host tools' packages outside the roots.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
