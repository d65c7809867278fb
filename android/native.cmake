# The phone's native build, included by the top CMakeLists.txt when the NDK's toolchain is in use
# (Gradle's externalNativeBuild). SDL2, SDL2_mixer, libspng, libjpeg-turbo and pugixml are built
# from their source trees, whose folders Gradle passes as GLIMMER_<NAME>_SOURCE (docs/android.md);
# zlib, GLES2 and EGL are the NDK's. Each dependency is offered under the name the desktop's
# pkg-config gives it (PkgConfig::SDL2, ...), so engine/ and game/ build here unchanged.

foreach(dep SDL2 SDL2_MIXER SPNG JPEG_TURBO PUGIXML)
  set(GLIMMER_${dep}_SOURCE "" CACHE PATH "The source tree of ${dep}")
  if(NOT IS_DIRECTORY "${GLIMMER_${dep}_SOURCE}")
    message(FATAL_ERROR "GLIMMER_${dep}_SOURCE is \"${GLIMMER_${dep}_SOURCE}\", not the source tree of ${dep}: "
      "set the glimmerloft.*Dir property that names it (android/gradle.properties, docs/android.md)")
  endif()
endforeach()

# An imported name that stands for the given targets or libraries, with their headers.
function(glimmer_provide name)
  cmake_parse_arguments(P "" "" "LIBS" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set_property(TARGET PkgConfig::${name} PROPERTY INTERFACE_LINK_LIBRARIES ${P_LIBS})
endfunction()

find_package(ZLIB REQUIRED)
glimmer_provide(ZLIB LIBS ZLIB::ZLIB)
glimmer_provide(GLESV2 LIBS GLESv2)
glimmer_provide(EGL LIBS EGL)

# SDL2 as the shared library SDL's Java activity loads; only what the game uses. Its target
# carries its headers and the SDL_config.h it was built with.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GLIMMER_SDL2_SOURCE} ${CMAKE_BINARY_DIR}/deps/SDL2)
glimmer_provide(SDL2 LIBS SDL2)

# SDL2_mixer with its built-in MP3 decoder: the game's music and effects are MP3. Nothing is
# installed: SDL2 as a subproject exports no targets, which the mixer's export would need.
set(SDL2MIXER_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
foreach(format OPUS FLAC MOD MIDI VORBIS)
  set(SDL2MIXER_${format} OFF CACHE BOOL "" FORCE)
endforeach()
set(SDL2MIXER_MP3 ON CACHE BOOL "" FORCE)
add_subdirectory(${GLIMMER_SDL2_MIXER_SOURCE} ${CMAKE_BINARY_DIR}/deps/SDL2_mixer)
glimmer_provide(SDL2_MIXER LIBS SDL2_mixer)

# libspng and pugixml are one source file each, built into the game's library.
add_library(glimmer_spng STATIC ${GLIMMER_SPNG_SOURCE}/spng/spng.c)
target_include_directories(glimmer_spng PUBLIC ${GLIMMER_SPNG_SOURCE}/spng)
target_compile_definitions(glimmer_spng PUBLIC SPNG_STATIC)
target_link_libraries(glimmer_spng PUBLIC ZLIB::ZLIB)
glimmer_provide(SPNG LIBS glimmer_spng)

add_library(glimmer_pugixml STATIC ${GLIMMER_PUGIXML_SOURCE}/src/pugixml.cpp)
target_include_directories(glimmer_pugixml PUBLIC ${GLIMMER_PUGIXML_SOURCE}/src)
glimmer_provide(PUGIXML LIBS glimmer_pugixml)

# libjpeg-turbo is built as a project of its own (its CMake does not nest), with the same
# toolchain and ABI, and its static TurboJPEG library is linked in.
include(ExternalProject)
set(jpeg_prefix ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo)
file(MAKE_DIRECTORY ${jpeg_prefix}/include)
ExternalProject_Add(jpeg_turbo_build
  SOURCE_DIR ${GLIMMER_JPEG_TURBO_SOURCE}
  BINARY_DIR ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo-build
  INSTALL_DIR ${jpeg_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -DANDROID_ABI=${ANDROID_ABI}
    -DANDROID_PLATFORM=${ANDROID_PLATFORM}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    # Typed, or CMake makes the path absolute against the build folder.
    -DCMAKE_INSTALL_LIBDIR:PATH=lib
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=ON
  BUILD_BYPRODUCTS ${jpeg_prefix}/lib/libturbojpeg.a)
add_library(glimmer_turbojpeg STATIC IMPORTED GLOBAL)
set_target_properties(glimmer_turbojpeg PROPERTIES
  IMPORTED_LOCATION ${jpeg_prefix}/lib/libturbojpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${jpeg_prefix}/include)
add_dependencies(glimmer_turbojpeg jpeg_turbo_build)
glimmer_provide(TURBOJPEG LIBS glimmer_turbojpeg)

add_subdirectory(engine)
add_subdirectory(game)
add_subdirectory(android/app/src/main/cpp)
