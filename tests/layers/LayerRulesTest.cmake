# The layer rules of cmake/Layers.cmake on a small made-up set of libraries: run with
# cmake -DORRIMO_SOURCE_DIR=<repository> -P LayerRulesTest.cmake; it fails on the first case whose
# messages differ from the expected ones.
cmake_minimum_required(VERSION 3.25)
include("${ORRIMO_SOURCE_DIR}/cmake/Layers.cmake")

set(ORRIMO_SEAMS "wheel>axle: a wheel turns on its axle")
set(ORRIMO_LAYER_base 1)
set(ORRIMO_LAYER_axle 2)
set(ORRIMO_LAYER_wheel 2)
set(ORRIMO_LAYER_brake 2)
set(ORRIMO_LAYER_car 3)

# expect_violations(NAME "expected message" ... ) checks the libraries' links as set before it.
function(expect_violations name)
    orrimo_layer_violations(violations base axle wheel brake car)
    if(NOT "${violations}" STREQUAL "${ARGN}")
        list(JOIN violations "\n    " got)
        list(JOIN ARGN "\n    " expected)
        message(FATAL_ERROR "${name}:\n  expected:\n    ${expected}\n  got:\n    ${got}")
    endif()
endfunction()

# Downward links and the listed seam pass.
set(ORRIMO_LINKS_axle base)
set(ORRIMO_LINKS_wheel axle base)
set(ORRIMO_LINKS_brake base)
set(ORRIMO_LINKS_car wheel brake base)
expect_violations("downward links and a seam")

set(ORRIMO_LINKS_base car)
expect_violations("a link upwards"
    "orrimo_base (layer 1) links orrimo_car (layer 3), a layer above it.")
set(ORRIMO_LINKS_base "")

set(ORRIMO_LINKS_brake wheel base)
expect_violations("a link beside that is no seam"
    "orrimo_brake links orrimo_wheel beside it in layer 2, and brake>wheel is not one of the seams in cmake/Layers.cmake.")
set(ORRIMO_LINKS_brake base)

set(ORRIMO_LINKS_car wheel engine)
expect_violations("a link to a library without a layer"
    "orrimo_car links orrimo_engine, which declares no layer.")
set(ORRIMO_LINKS_car wheel brake base)

set(ORRIMO_LINKS_wheel base)
expect_violations("a seam that no link uses"
    "The seam wheel>axle in cmake/Layers.cmake is no link between two libraries of one layer.")
set(ORRIMO_LINKS_wheel axle base)

# The README check reads the table rows and seam lines and nothing else.
set(readme "${CMAKE_CURRENT_BINARY_DIR}/LayerRulesTestReadme.md")
file(WRITE "${readme}" "| layer | folder | what |\n|---|---|---|\n| 1 | `src/base/` | b |\n| 2 | `src/axle/` | a |\n| 3 | `src/wheel/` | w |\n| 2 | `src/wing/` | x |\n| 3 | `src/car/` | c; d |\n\n- `brake` → `wheel`: no\n")
orrimo_readme_layer_mismatches(mismatches "${readme}" base axle wheel brake car)
file(REMOVE "${readme}")
set(expected
    "README.md puts wheel in layer 3, but src/wheel/CMakeLists.txt declares layer 2."
    "README.md lists src/wing/, which is no library."
    "README.md's layer table has no row | 2 | `src/brake/` | ... |."
    "README.md does not list the seam wheel>axle."
    "README.md lists the seam brake>wheel, which cmake/Layers.cmake does not allow.")
if(NOT "${mismatches}" STREQUAL "${expected}")
    list(JOIN mismatches "\n    " got)
    message(FATAL_ERROR "README check:\n  got:\n    ${got}")
endif()
