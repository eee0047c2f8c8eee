# The whole program for 64-bit Windows, cross-built with MinGW-w64: the engine over Qt for
# Windows, the application code as data\app.so, the two native plug-ins and vantrel.exe, laid out
# in bin/ as installed; and the Windows host's own tests against the test engine.

# Qt 6 Core, Gui and Widgets for Windows, cross-built with the same compiler as shared DLLs.
set(VANTREL_QT_WINDOWS_DIR "${PROJECT_SOURCE_DIR}/../shared/qt6-windows"
    CACHE PATH "Qt for Windows (MinGW-w64, shared) to build against")
get_filename_component(vantrel_qt_dir "${VANTREL_QT_WINDOWS_DIR}" ABSOLUTE)
get_filename_component(vantrel_qt_script
    "${PROJECT_SOURCE_DIR}/../shared/tools/build-qt-windows.sh" ABSOLUTE)
if(NOT EXISTS "${vantrel_qt_dir}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR
        "Qt for Windows is missing: there is no ${vantrel_qt_dir}/lib/cmake/Qt6.\n"
        "Build it with ${vantrel_qt_script} ${vantrel_qt_dir} "
        "(about 45 minutes on two cores), or point VANTREL_QT_WINDOWS_DIR at a copy.")
endif()
# moc and rcc come from the build machine's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt, for moc and rcc")
# The MinGW toolchain confines package searches to its roots: Qt's folder becomes one of them.
list(PREPEND CMAKE_FIND_ROOT_PATH "${vantrel_qt_dir}")
list(PREPEND CMAKE_PREFIX_PATH "${vantrel_qt_dir}/lib/cmake")
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

# Wide-character Win32 throughout, and no min/max macros in the way of the standard library.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)

# The same commit builds to the same bytes in any folder at any time: the folders of the build
# machine stay out of the binaries (the file names that assertions keep, Qt's inline code among
# them, are written relative), and the linker writes no time into the PE headers.
add_compile_options(-ffile-prefix-map=${vantrel_qt_dir}/=qt/
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/
                    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
# The release build is stripped by the linker, which writes no time: strip would write its own.
add_link_options(-Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)

# nlohmann/json: the installed package where CMake can find it (a native Windows build), otherwise
# the build machine's copy of the header-only library, exposed without the rest of its folder.
find_package(nlohmann_json 3.11 QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
    find_path(VANTREL_NLOHMANN_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(json_include ${CMAKE_BINARY_DIR}/nlohmann_include)
    file(MAKE_DIRECTORY ${json_include})
    file(CREATE_LINK ${VANTREL_NLOHMANN_INCLUDE_DIR}/nlohmann ${json_include}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_include})
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Everything that passes C++ objects across a DLL boundary (the engine and the application code,
# both over Qt) shares the MinGW runtime DLLs that Qt itself uses; the toolchain's static runtime
# stays for the host, which talks to the engine through C only.
set(vantrel_static_shared_flags "${CMAKE_SHARED_LINKER_FLAGS}")
string(REGEX REPLACE "-static(-libgcc|-libstdc\\+\\+)?" "" CMAKE_SHARED_LINKER_FLAGS
       "${CMAKE_SHARED_LINKER_FLAGS}")
set(CMAKE_AUTOMOC ON)
add_subdirectory(app)
add_subdirectory(engine)
set(CMAKE_AUTOMOC OFF)
set(CMAKE_SHARED_LINKER_FLAGS "${vantrel_static_shared_flags}")

add_subdirectory(host/win32)

# The floor the program's start-up under Wine is measured against (benchmarks/startup/run-win64.sh).
add_executable(bare_window WIN32 benchmarks/startup/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets vantrel_warnings)
set_target_properties(bare_window PROPERTIES
    AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)

# What the package scripts read of the program from the build's cache (scripts/make-installer.sh).
set(VANTREL_PACKAGE_ORGANIZATION "${VANTREL_ORGANIZATION}" CACHE INTERNAL "")
set(VANTREL_PACKAGE_APP_ID "${VANTREL_APP_USER_MODEL_ID}" CACHE INTERNAL "")
set(VANTREL_PACKAGE_DISPLAY_NAME "${VANTREL_DISPLAY_NAME}" CACHE INTERNAL "")
set(VANTREL_PACKAGE_COPYRIGHT_YEAR "${VANTREL_COPYRIGHT_YEAR}" CACHE INTERNAL "")
