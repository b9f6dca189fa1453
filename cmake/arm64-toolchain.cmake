# Cross-builds for arm64 with Debian's cross compiler (g++-aarch64-linux-gnu) against the arm64
# Debian 12 root that scripts/arm64-root makes (ARM64_ROOT, else build/arm64-root). Qt's own build
# tools (moc, rcc, qmlcachegen) are the host's Qt 6.4, the same version as the root's; the build's
# own tools and the tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

if(DEFINED ENV{ARM64_ROOT} AND NOT "$ENV{ARM64_ROOT}" STREQUAL "")
  get_filename_component(HALVANE_ARM64_ROOT "$ENV{ARM64_ROOT}" ABSOLUTE)
else()
  get_filename_component(HALVANE_ARM64_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-root" ABSOLUTE)
endif()
if(NOT EXISTS "${HALVANE_ARM64_ROOT}/.halvane-arm64-root")
  message(FATAL_ERROR "No arm64 root at ${HALVANE_ARM64_ROOT}: run 'sudo scripts/arm64-root' first")
endif()

set(CMAKE_SYSROOT "${HALVANE_ARM64_ROOT}")
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH "${HALVANE_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# qemu with the root's loader, libraries, plugins and drivers, for an arm64 program started from the host.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/env;ARM64_ROOT=${HALVANE_ARM64_ROOT};${CMAKE_CURRENT_LIST_DIR}/../scripts/arm64-run")

set(QT_HOST_PATH "/usr" CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/x86_64-linux-gnu/cmake" CACHE PATH "")
# Found by name, not through Qt6Core: without this the root's arm64 lrelease would be taken.
set(Qt6LinguistTools_DIR "${QT_HOST_PATH_CMAKE_DIR}/Qt6LinguistTools" CACHE PATH "")

set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${HALVANE_ARM64_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${HALVANE_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${HALVANE_ARM64_ROOT}/usr/share/pkgconfig")
# The package's architecture, which dpkg on the host would give as its own.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
