# Every library the application links against. The bridge (orvel-mcp) uses
# only nlohmann-json and POSIX.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Network DBus Test)
find_package(PkgConfig REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
# libjpeg-turbo: chosen photos are decoded and shrunk in one pass.
find_package(JPEG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)

find_path(MECAB_INCLUDE_DIR mecab.h REQUIRED)
find_library(MECAB_LIBRARY mecab REQUIRED)
add_library(orvel_mecab INTERFACE)
target_include_directories(orvel_mecab INTERFACE ${MECAB_INCLUDE_DIR})
target_link_libraries(orvel_mecab INTERFACE ${MECAB_LIBRARY})
