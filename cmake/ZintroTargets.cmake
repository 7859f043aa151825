# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers that give every target of ours the same warnings, sanitizers and Qt defines.

set(ZINTRO_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")
set(ZINTRO_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")

function(zintro_apply_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
    if(ZINTRO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(ZINTRO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${ZINTRO_SANITIZE} -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${ZINTRO_SANITIZE})
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
endfunction()

# mms_add_library(name [SHARED] SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [AUTOMOC])
function(mms_add_library name)
    cmake_parse_arguments(ARG "SHARED;AUTOMOC" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC "${ZINTRO_SOURCE_ROOT}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(ARG_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    zintro_apply_defaults(${name})
endfunction()

# mms_add_executable(name SOURCES ... [DEPENDS ...] [AUTOMOC])
function(mms_add_executable name)
    cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    if(ARG_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    zintro_apply_defaults(${name})
endfunction()

# mms_add_test(name SOURCES ... DEPENDS ... [WIDGETS] [AUTOMOC])
# One executable per library. WIDGETS links the main that creates a QApplication on the
# offscreen platform; otherwise the plain main with a QCoreApplication is used.
function(mms_add_test name)
    cmake_parse_arguments(ARG "WIDGETS;AUTOMOC" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WIDGETS)
        set(test_main zintro_test_main_widgets)
    else()
        set(test_main zintro_test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} ${test_main} GTest::gmock GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        ZINTRO_TEST_DATA_DIR="${ZINTRO_TEST_DATA_DIR}"
        ZINTRO_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
    if(ARG_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    zintro_apply_defaults(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mms_add_benchmark(name SOURCES ... DEPENDS ...)
function(mms_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
    zintro_apply_defaults(${name})
endfunction()
