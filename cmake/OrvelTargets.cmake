# orvel_core: every headless source under src/ (QtCore and the domain
# libraries). orvel_ui: every src/*/ui/ folder. orvel: src/main.cpp.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

file(GLOB_RECURSE ORVEL_ALL_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(ORVEL_CORE_SOURCES ${ORVEL_ALL_SOURCES})
list(FILTER ORVEL_CORE_SOURCES EXCLUDE REGEX "/ui/|/src/main\\.cpp$")
# What the readers reach: the layers below validation, the importers, the
# export preparation the after-import passes use, and the surveys of chosen
# pictures with the SVG text they read. The fuzz build's core holds only
# these; the test build links the readers' fuzz harnesses against them too
# (fuzz/CMakeLists.txt).
# ORVEL_READER_FILES matches their sources and headers.
set(ORVEL_READER_FOLDERS "base|lyrics|model|import")
set(ORVEL_PICTURE_SURVEYS png_survey ico_survey icns_survey jpeg_survey svg_survey svg_text_length)
set(ORVEL_READER_EXTRA ${PROJECT_SOURCE_DIR}/src/validation/export_preparation.cpp)
foreach(_survey IN LISTS ORVEL_PICTURE_SURVEYS)
  list(APPEND ORVEL_READER_EXTRA ${PROJECT_SOURCE_DIR}/src/editor/pictures/${_survey}.cpp)
endforeach()
list(JOIN ORVEL_PICTURE_SURVEYS "|" _surveys)
set(ORVEL_READER_FILES
    "/src/(${ORVEL_READER_FOLDERS})/|/src/validation/export_preparation\\.|/src/editor/pictures/(${_surveys}|four_letter_code)\\.")
if(ORVEL_FUZZ)
  list(FILTER ORVEL_CORE_SOURCES INCLUDE REGEX "${ORVEL_READER_FILES}")
endif()
set(ORVEL_UI_SOURCES ${ORVEL_ALL_SOURCES})
list(FILTER ORVEL_UI_SOURCES INCLUDE REGEX "/ui/")

file(GLOB_RECURSE ORVEL_CORE_RESOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.qrc)
list(FILTER ORVEL_CORE_RESOURCES EXCLUDE REGEX "/ui/")
file(GLOB_RECURSE ORVEL_UI_RESOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/ui/*.qrc)

set(ORVEL_PCH_HEADERS
    <QtCore/QString> <QtCore/QList> <QtCore/QByteArray> <QtCore/QHash>
    <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QObject> <QtCore/QUuid>
    <algorithm> <cstdint> <functional> <memory> <optional> <string> <vector>)

# The build number the update check compares with the published one. It is
# always a positive integer, so the running build is never unknown.
set(ORVEL_BUILD_NUMBER 1 CACHE STRING "Build number of this build (a positive integer)")
# At most 18 digits, so it always fits 64 bits.
if(NOT ORVEL_BUILD_NUMBER MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$")
  message(FATAL_ERROR "ORVEL_BUILD_NUMBER must be a positive integer of at most 18 digits, not \"${ORVEL_BUILD_NUMBER}\"")
endif()

# Static, so the tests link exactly the objects they use.
add_library(orvel_core STATIC ${ORVEL_CORE_SOURCES} ${ORVEL_CORE_RESOURCES})
target_include_directories(orvel_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(orvel_core PUBLIC
    ORVEL_VERSION="${PROJECT_VERSION}"
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
target_link_libraries(orvel_core PUBLIC
    Qt6::Core Qt6::Network
    PkgConfig::ICU PkgConfig::SNDFILE PkgConfig::FLUIDSYNTH PkgConfig::RTAUDIO
    PkgConfig::RTMIDI PkgConfig::FFMPEG orvel_mecab
    OpenSSL::Crypto ZLIB::ZLIB nlohmann_json::nlohmann_json)
target_precompile_headers(orvel_core PRIVATE ${ORVEL_PCH_HEADERS})
orvel_unity_by_folder(orvel_core)
# Only the version reader sees the number, so a new number rebuilds one file
# (the fuzz build gives it the same, fuzz/CMakeLists.txt).
set(ORVEL_VERSION_READER ${PROJECT_SOURCE_DIR}/src/app/app_version.cpp)
set(ORVEL_VERSION_READER_DEFINITIONS "ORVEL_BUILD_NUMBER=\"${ORVEL_BUILD_NUMBER}\"")
set_source_files_properties(${ORVEL_VERSION_READER} PROPERTIES COMPILE_DEFINITIONS "${ORVEL_VERSION_READER_DEFINITIONS}")

# Data files compiled into the program (translation table, catalogues):
# resources/data/<name> is read as ":/data/<name>".
file(GLOB_RECURSE ORVEL_CORE_DATA CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/data/*)
if(ORVEL_CORE_DATA)
  qt_add_resources(orvel_core orvel_core_data PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources
                   FILES ${ORVEL_CORE_DATA})
endif()

# The core stays headless: nothing in it may link the GUI modules.
get_target_property(_orvel_core_libs orvel_core LINK_LIBRARIES)
foreach(_lib IN LISTS _orvel_core_libs)
  if(_lib MATCHES "Qt6::(Gui|Widgets|Svg)")
    message(FATAL_ERROR "orvel_core must stay headless, but links ${_lib}")
  endif()
endforeach()

add_library(orvel_ui STATIC ${ORVEL_UI_SOURCES} ${ORVEL_UI_RESOURCES})
target_link_libraries(orvel_ui PUBLIC orvel_core Qt6::Gui Qt6::Widgets Qt6::Svg Qt6::DBus JPEG::JPEG)
target_precompile_headers(orvel_ui PRIVATE ${ORVEL_PCH_HEADERS} <QtWidgets/QWidget>)
orvel_unity_by_folder(orvel_ui)

# Pictures the views draw (resources/icons/<name> is ":/icons/<name>").
file(GLOB_RECURSE ORVEL_UI_DATA CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/*)
if(ORVEL_UI_DATA)
  qt_add_resources(orvel_ui orvel_ui_icons PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources
                   FILES ${ORVEL_UI_DATA})
endif()

# The guide's screenshots (resources/pictures/<name> is ":/pictures/<name>").
file(GLOB_RECURSE ORVEL_UI_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/pictures/*)
if(ORVEL_UI_PICTURES)
  qt_add_resources(orvel_ui orvel_ui_pictures PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources
                   FILES ${ORVEL_UI_PICTURES})
endif()

add_executable(orvel ${PROJECT_SOURCE_DIR}/src/main.cpp)
target_link_libraries(orvel PRIVATE orvel_ui)
install(TARGETS orvel RUNTIME DESTINATION bin)
# What the desktop needs to open songs in Orvel: the song and score types for
# its MIME database, the launcher entry that takes files (%F) and its icon.
# They form the "desktop" component, which a test installs on its own.
install(FILES ${PROJECT_SOURCE_DIR}/resources/mime/orvel.xml DESTINATION share/mime/packages
        COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/orvel.desktop DESTINATION share/applications
        COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/OrvelLogo.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME orvel.svg COMPONENT desktop)

# Screenshots of the main windows under a virtual display (tools/take-screenshots).
# Each view adds its scenes as a file of tools/screenshots/scenes/.
# A scene of the canvas shows the benchmarks' long song, built by the
# benchmarks' own song builders.
file(GLOB_RECURSE ORVEL_SCREENSHOT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/screenshots/*.cpp)
add_executable(orvel-screenshots EXCLUDE_FROM_ALL ${ORVEL_SCREENSHOT_SOURCES}
               ${PROJECT_SOURCE_DIR}/bench/support/bench_songs.cpp)
target_include_directories(orvel-screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tools/screenshots
                           ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(orvel-screenshots PRIVATE
    ORVEL_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
target_link_libraries(orvel-screenshots PRIVATE orvel_ui)
