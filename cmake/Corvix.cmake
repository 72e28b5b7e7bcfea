# Shared build rules of the subsystems.

# The warnings every target of the project compiles with (the Connect
# plug-in too, which does not link corvix_options).  Qt and the other system
# headers come in through -isystem, so only the project's own code answers
# for them.  CORVIX_WERROR makes them errors (the test build).
set(CORVIX_WARNINGS -Wall -Wextra
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wformat=2)
if(CORVIX_WERROR)
    list(APPEND CORVIX_WARNINGS -Werror)
endif()

add_library(corvix_options INTERFACE)
target_compile_options(corvix_options INTERFACE ${CORVIX_WARNINGS} -Wno-unused-parameter)
target_compile_definitions(corvix_options INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER
    QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    CORVIX_VERSION="${PROJECT_VERSION}")
target_include_directories(corvix_options INTERFACE ${PROJECT_SOURCE_DIR})

# The program's own code (every library, the executable, the picture
# generator) turns no char text into a QString unseen: which encoding a byte
# text has is always said (QStringLiteral, fromUtf8, DecodeText...).  Linked
# PRIVATE, so it reaches no consumer: tests, benchmarks and fuzz targets
# keep the plain conversions of their literals.
add_library(corvix_strict_strings INTERFACE)
target_compile_definitions(corvix_strict_strings INTERFACE QT_NO_CAST_FROM_ASCII)

if(CORVIX_FUZZ)
    # Coverage for libFuzzer in every library, not only in the fuzz targets.
    target_compile_options(corvix_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(corvix_options INTERFACE -fsanitize=address,undefined)
elseif(CORVIX_SANITIZE)
    target_compile_options(corvix_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(corvix_options INTERFACE -fsanitize=address,undefined)
endif()

# corvix_library(<name> [PUBLIC <targets...>] [PRIVATE <targets...>])
# A static library from every .cpp/.h in the calling folder.  PUBLIC: what
# the folder's headers need (consumers compile against it too); PRIVATE:
# what only its .cpp files use (still linked into the program, but its
# include paths and definitions stay out of the consumers).  DEPS is the
# same as PUBLIC.
function(corvix_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC;PRIVATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # A subsystem that has no code yet.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE corvix_options ${ARG_DEPS} ${ARG_PUBLIC} ${ARG_PRIVATE})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC corvix_options ${ARG_DEPS} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    target_link_libraries(${name} PRIVATE corvix_strict_strings)
endfunction()

# corvix_test(<name> [DEPS <targets...>])
# One GoogleTest executable from every .cpp in the calling folder.
function(corvix_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE corvix_testsupport ${ARG_DEPS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "CORVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};CORVIX_PROGRAM_DIR=${CORVIX_PROGRAM_DIR};QT_QPA_PLATFORM=offscreen"
                   TIMEOUT 300)
endfunction()
