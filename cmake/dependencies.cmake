# Every library comes from Debian's packages (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# GL through libepoxy (works with GLX under Xvfb and with EGL offscreen); stb from Debian's libstb.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Debian's Bullet CMake config is broken; pkg-config works (don't use the prefix BULLET).
pkg_check_modules(BULLET_PC REQUIRED IMPORTED_TARGET bullet)
# The cloud service and its client: HTTP, SQLite, PostgreSQL, libsodium.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The library's listen backlog is 5: a burst of connections (many players at once) would overflow
# the accept queue and be reset. Set for every user of the header, so all agree on it.
set_property(TARGET PkgConfig::HTTPLIB APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CPPHTTPLIB_LISTEN_BACKLOG=1024)
find_package(SQLite3 REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

if(QUILLO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUILLO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Recast/Detour ship neither a CMake config nor a .pc file: wrap them in imported targets.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(_lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${_lib}_LIBRARY NAMES ${_lib} REQUIRED)
  add_library(Recast::${_lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${_lib} PROPERTIES
    IMPORTED_LOCATION "${RECAST_${_lib}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()
set_property(TARGET Recast::DetourCrowd     APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
set_property(TARGET Recast::DetourTileCache APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
