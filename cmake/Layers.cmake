# The layer rules of the libraries. Every orrimo_library declares its LAYER, 1 the lowest. A
# library links only libraries of lower layers, or one of its own layer through a seam listed
# here; configuring fails on any other link. README.md's layer table and seam list are checked
# against the same declarations, so that the two cannot drift apart.

# Links between two libraries of one layer that are allowed, each "from>to: reason". Keep the list
# short: a seam is a design decision, not a way around the rule.
set(ORRIMO_SEAMS
    "model>motion: a model holds its motions and poses its skeleton from them"
    "bullet>model: rigid bodies and joints are built from a model's physics records and move its bones"
    "character>interaction: a character owns its model's interaction objects and runs them in its frame steps"
    "app>menu: the scene view shows the menu, which reaches back only through the host interface the scene view implements")

# orrimo_layer_violations(OUT library...)
# The broken rules, one message each, for libraries whose layer is in ORRIMO_LAYER_<library> and
# whose links to other orrimo libraries (names without the prefix) are in ORRIMO_LINKS_<library>.
function(orrimo_layer_violations out)
    set(violations "")
    set(seams "")
    foreach(seam IN LISTS ORRIMO_SEAMS)
        if(NOT seam MATCHES "^([a-z0-9]+)>([a-z0-9]+): .")
            list(APPEND violations "The seam \"${seam}\" is not written \"from>to: reason\".")
            continue()
        endif()
        list(APPEND seams "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
    endforeach()
    set(used_seams "")
    foreach(library IN LISTS ARGN)
        set(layer "${ORRIMO_LAYER_${library}}")
        foreach(target IN LISTS ORRIMO_LINKS_${library})
            set(target_layer "${ORRIMO_LAYER_${target}}")
            if(target_layer STREQUAL "")
                list(APPEND violations
                     "orrimo_${library} links orrimo_${target}, which declares no layer.")
            elseif(target_layer GREATER layer)
                list(APPEND violations
                     "orrimo_${library} (layer ${layer}) links orrimo_${target} (layer ${target_layer}), a layer above it.")
            elseif(target_layer EQUAL layer)
                if("${library}>${target}" IN_LIST seams)
                    list(APPEND used_seams "${library}>${target}")
                else()
                    list(APPEND violations
                         "orrimo_${library} links orrimo_${target} beside it in layer ${layer}, and ${library}>${target} is not one of the seams in cmake/Layers.cmake.")
                endif()
            endif()
        endforeach()
    endforeach()
    foreach(seam IN LISTS seams)
        if(NOT seam IN_LIST used_seams)
            list(APPEND violations
                 "The seam ${seam} in cmake/Layers.cmake is no link between two libraries of one layer.")
        endif()
    endforeach()
    set(${out} "${violations}" PARENT_SCOPE)
endfunction()

# orrimo_readme_layer_mismatches(OUT README-FILE library...)
# Where README.md's layer table (rows "| N | `src/<library>/` | ...") and seam list (lines
# "- `from` → `to`: reason") differ from ORRIMO_LAYER_<library> and ORRIMO_SEAMS.
function(orrimo_readme_layer_mismatches out readme)
    set(mismatches "")
    file(STRINGS "${readme}" rows ENCODING UTF-8 REGEX "^\\| [0-9]+ \\| `src/[a-z0-9]+/` \\|")
    set(listed "")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^\\| ([0-9]+) \\| `src/([a-z0-9]+)/` \\|")
            continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
        set(layer "${CMAKE_MATCH_1}")
        list(APPEND listed "${name}")
        if(NOT name IN_LIST ARGN)
            list(APPEND mismatches "README.md lists src/${name}/, which is no library.")
        elseif(NOT layer EQUAL ORRIMO_LAYER_${name})
            list(APPEND mismatches
                 "README.md puts ${name} in layer ${layer}, but src/${name}/CMakeLists.txt declares layer ${ORRIMO_LAYER_${name}}.")
        endif()
    endforeach()
    foreach(library IN LISTS ARGN)
        if(NOT library IN_LIST listed)
            list(APPEND mismatches
                 "README.md's layer table has no row | ${ORRIMO_LAYER_${library}} | `src/${library}/` | ... |.")
        endif()
    endforeach()

    file(STRINGS "${readme}" seam_lines ENCODING UTF-8 REGEX "^- `[a-z0-9]+` → `[a-z0-9]+`: ")
    set(readme_seams "")
    foreach(line IN LISTS seam_lines)
        if(line MATCHES "^- `([a-z0-9]+)` → `([a-z0-9]+)`: ")
            list(APPEND readme_seams "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(seams "")
    foreach(seam IN LISTS ORRIMO_SEAMS)
        if(seam MATCHES "^([a-z0-9]+)>([a-z0-9]+): ")
            list(APPEND seams "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
        endif()
    endforeach()
    foreach(seam IN LISTS seams)
        if(NOT seam IN_LIST readme_seams)
            list(APPEND mismatches "README.md does not list the seam ${seam}.")
        endif()
    endforeach()
    foreach(seam IN LISTS readme_seams)
        if(NOT seam IN_LIST seams)
            list(APPEND mismatches "README.md lists the seam ${seam}, which cmake/Layers.cmake does not allow.")
        endif()
    endforeach()
    set(${out} "${mismatches}" PARENT_SCOPE)
endfunction()

# orrimo_check_layers()
# Called once every library is defined: reads each library's declared layer and its links, and
# stops the configuration on a link against the rules or on a README.md that says otherwise.
function(orrimo_check_layers)
    get_property(libraries GLOBAL PROPERTY ORRIMO_LAYERED_LIBRARIES)
    foreach(library IN LISTS libraries)
        get_property(ORRIMO_LAYER_${library} GLOBAL PROPERTY ORRIMO_LAYER_${library})
    endforeach()
    foreach(library IN LISTS libraries)
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(items orrimo_${library} ${property})
            foreach(item IN LISTS items)
                if(item MATCHES "^(\\$<LINK_ONLY:)?orrimo_([a-z0-9_]+)>?$")
                    list(APPEND links "${CMAKE_MATCH_2}")
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES links)
        set(ORRIMO_LINKS_${library} "${links}")
    endforeach()

    orrimo_layer_violations(violations ${libraries})
    if(violations)
        list(JOIN violations "\n  " text)
        message(FATAL_ERROR "Links against the layer rules:\n  ${text}")
    endif()
    orrimo_readme_layer_mismatches(mismatches "${CMAKE_SOURCE_DIR}/README.md" ${libraries})
    if(mismatches)
        list(JOIN mismatches "\n  " text)
        message(FATAL_ERROR "README.md's layers differ from the libraries':\n  ${text}")
    endif()
endfunction()
