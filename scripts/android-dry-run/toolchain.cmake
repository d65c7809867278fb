# The host dry run's stand-in for the NDK's toolchain file (scripts/android-dry-run.sh): the
# variables and the predefined macro that the phone build reads from it, with the host's clang
# (the NDK's compiler is clang too), glibc and the JDK's jni.h where the NDK has its sysroot.
# It does not cross-compile; only the NDK proves the phone's headers, libc++ and ABIs.
set(ANDROID TRUE)
if(NOT ANDROID_ABI)
  set(ANDROID_ABI x86_64)
endif()
if(NOT ANDROID_PLATFORM)
  set(ANDROID_PLATFORM android-21)
endif()
string(REGEX REPLACE "^android-" "" ANDROID_PLATFORM_LEVEL "${ANDROID_PLATFORM}")
# The host's C++ library stands in for the NDK's libc++, whichever form is asked for.
if(ANDROID_STL AND NOT ANDROID_STL MATCHES "^c\\+\\+_(shared|static)$")
  message(FATAL_ERROR "ANDROID_STL is ${ANDROID_STL}; the phone build uses c++_shared")
endif()
set(CMAKE_ANDROID_ARCH_ABI ${ANDROID_ABI})

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
# The NDK's clang defines these for its Android targets.
set(CMAKE_C_FLAGS_INIT "-D__ANDROID__ -D__ANDROID_API__=${ANDROID_PLATFORM_LEVEL}")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")

# jni.h, as the NDK's sysroot has it, from the JDK that javac belongs to.
find_program(GLIMMER_DRY_RUN_JAVAC javac HINTS ENV JAVA_HOME PATH_SUFFIXES bin REQUIRED)
get_filename_component(jdk "${GLIMMER_DRY_RUN_JAVAC}" REALPATH)
get_filename_component(jdk "${jdk}" DIRECTORY)
get_filename_component(jdk "${jdk}" DIRECTORY)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${jdk}/include ${jdk}/include/linux)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${jdk}/include ${jdk}/include/linux)
