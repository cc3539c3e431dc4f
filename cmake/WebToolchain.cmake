# The browser build: Debian's emscripten, with the libraries scripts/web-sysroot built from
# Debian's source packages in SKYVANE_WEB_SYSROOT (a path outside the clone).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT SKYVANE_WEB_SYSROOT)
  set(SKYVANE_WEB_SYSROOT $ENV{SKYVANE_WEB_SYSROOT})
endif()
if(NOT IS_DIRECTORY "${SKYVANE_WEB_SYSROOT}")
  message(FATAL_ERROR "No web sysroot: run scripts/web-sysroot and pass its path as SKYVANE_WEB_SYSROOT")
endif()
set(SKYVANE_WEB_SYSROOT ${SKYVANE_WEB_SYSROOT} CACHE PATH "Libraries built for the browser")
# First: emscripten's own sysroot holds a stand-in SDL2 package that asks for its ports.
list(PREPEND CMAKE_FIND_ROOT_PATH ${SKYVANE_WEB_SYSROOT})
list(PREPEND CMAKE_PREFIX_PATH ${SKYVANE_WEB_SYSROOT})
set(SDL2_DIR ${SKYVANE_WEB_SYSROOT}/lib/cmake/SDL2 CACHE PATH "SDL2 built for the browser")
set(ENV{PKG_CONFIG_LIBDIR} ${SKYVANE_WEB_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
