# Every dependency comes from Debian's packages (scripts/install-deps).
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS xrc html adv core xml net base)

find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(ZLIB REQUIRED)
# The project-link reader parses as it reads, on the parser the toolkit uses.
find_package(EXPAT REQUIRED)
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# libcups ships no pkg-config file on Debian 12: CMake's own module finds it.
find_package(Cups REQUIRED)
find_path(JSMN_INCLUDE_DIR jsmn.h REQUIRED)

# The toolkit as one imported target, so that a library says only
# "kd_wx" and gets include paths, definitions and link libraries.
add_library(kd_wx INTERFACE)
target_include_directories(kd_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kd_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(kd_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kd_wx INTERFACE ${wxWidgets_LIBRARIES})

if(KD_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KD_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# GIO: the system bus, for logind's suspend notifications.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-unix-2.0)
