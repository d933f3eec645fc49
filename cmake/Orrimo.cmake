# Functions shared by the subsystem, test, benchmark and fuzz folders.

set(ORRIMO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(ORRIMO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(ORRIMO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# orrimo_library(NAME LAYER n DEPENDS lib... [PACKAGES pkg-config-module...])
# One static library per subsystem folder, built from every .cpp in it, in layer n of the layer
# rules (cmake/Layers.cmake).
function(orrimo_library name)
    cmake_parse_arguments(ARG "" "LAYER" "DEPENDS;PACKAGES" ${ARGN})
    if(NOT ARG_LAYER MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "orrimo_library(${name}) declares no LAYER (a whole number from 1).")
    endif()
    set_property(GLOBAL APPEND PROPERTY ORRIMO_LAYERED_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY ORRIMO_LAYER_${name} ${ARG_LAYER})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        # Headers only so far.
        add_library(orrimo_${name} INTERFACE)
        target_include_directories(orrimo_${name} INTERFACE
            "${CMAKE_SOURCE_DIR}/src" "${CMAKE_BINARY_DIR}/generated")
        target_link_libraries(orrimo_${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(orrimo_${name} STATIC ${sources})
    target_include_directories(orrimo_${name} PUBLIC
        "${CMAKE_SOURCE_DIR}/src" "${CMAKE_BINARY_DIR}/generated")
    target_compile_options(orrimo_${name} PRIVATE ${ORRIMO_WARNINGS})
    target_link_libraries(orrimo_${name} PUBLIC ${ARG_DEPENDS})
    if(ARG_PACKAGES)
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(ORRIMO_PKG_${name} REQUIRED IMPORTED_TARGET ${ARG_PACKAGES})
        target_link_libraries(orrimo_${name} PUBLIC PkgConfig::ORRIMO_PKG_${name})
    endif()
endfunction()

# orrimo_fuzz_target(NAME name SOURCES file... LIBS lib... [TESTDATA folder...])
# With ORRIMO_FUZZ the target is a libFuzzer binary. Otherwise it is linked with a replay
# driver and registered as a test that runs every file of its seed corpus
# (fuzz/<subsystem>/corpus/<name>) and of the named testdata folders through the target.
function(orrimo_fuzz_target)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;TESTDATA" ${ARGN})
    set(target fuzz_${ARG_NAME})
    if(ORRIMO_FUZZ)
        add_executable(${target} ${ARG_SOURCES})
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(${target} ${ARG_SOURCES} "${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp")
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/fuzz")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    if(NOT ORRIMO_FUZZ AND ORRIMO_TESTS)
        set(inputs "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${ARG_NAME}")
        foreach(folder IN LISTS ARG_TESTDATA)
            list(APPEND inputs "${ORRIMO_TESTDATA}/${folder}")
        endforeach()
        add_test(NAME fuzz_replay.${ARG_NAME} COMMAND ${target} ${inputs})
    endif()
endfunction()
