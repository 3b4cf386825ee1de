# orv_fixture(<name> <description> <output> [MALFORMED <damage>[:<argument>]...]
#             [ARGS <writer option>...] [DEPENDS <file or target>...])
#
# Builds <output> from the fixture description at build time with orv-fixture-writer.
# <name> becomes a target (part of ALL); relative paths are taken from the calling directory's
# source folder (description) and build folder (output). ARGS go to the writer as they are
# (--format, --prefix, --type-map); DEPENDS names what they read. Every test executable
# depends on all fixture targets, so a test can open its fixture by path under ORV_BUILD_DIR.
function(orv_fixture name description output)
  cmake_parse_arguments(ARG "" "" "MALFORMED;ARGS;DEPENDS" ${ARGN})
  set(flags ${ARG_ARGS})
  foreach(m IN LISTS ARG_MALFORMED)
    list(APPEND flags --malformed ${m})
  endforeach()
  get_filename_component(desc_abs ${description} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(out_abs ${output} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(out_dir ${out_abs} DIRECTORY)
  add_custom_command(
    OUTPUT ${out_abs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND $<TARGET_FILE:orv-fixture-writer> ${flags} ${desc_abs} ${out_abs}
    DEPENDS orv-fixture-writer ${desc_abs} ${ARG_DEPENDS}
    COMMENT "Writing fixture ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${out_abs})
  set_property(GLOBAL APPEND PROPERTY ORV_FIXTURE_TARGETS ${name})
endfunction()

# orv_type_table(<name> <program> <table> <map> [MALFORMED <damage>...] [DEPENDS <target>...])
#
# Writes the precompiled type table <table> and its name map <map> from the program <program>
# (a fixture output) with orv-type-table; paths relative to the calling build folder.
function(orv_type_table name program table map)
  cmake_parse_arguments(ARG "" "" "MALFORMED;DEPENDS" ${ARGN})
  set(flags)
  foreach(m IN LISTS ARG_MALFORMED)
    list(APPEND flags --malformed ${m})
  endforeach()
  foreach(v program table map)
    get_filename_component(${v}_abs ${${v}} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
  get_filename_component(out_dir ${table_abs} DIRECTORY)
  add_custom_command(
    OUTPUT ${table_abs} ${map_abs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND $<TARGET_FILE:orv-type-table> ${flags} ${program_abs} ${table_abs} ${map_abs}
    DEPENDS orv-type-table ${program_abs} ${ARG_DEPENDS}
    COMMENT "Writing type table ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${table_abs} ${map_abs})
  set_property(GLOBAL APPEND PROPERTY ORV_FIXTURE_TARGETS ${name})
endfunction()

# Run once at the end of the top-level CMakeLists, when the test executables exist.
function(orv_fixture_link_tests)
  get_property(targets GLOBAL PROPERTY ORV_FIXTURE_TARGETS)
  if(NOT targets)
    return()
  endif()
  # One target that builds every fixture: cmake --build <dir> --target orv_fixtures
  add_custom_target(orv_fixtures)
  add_dependencies(orv_fixtures ${targets})
  foreach(t engine_tests program_tests target_tests ioview_tests views_tests zelsim_tests console_tests ui_tests)
    if(TARGET ${t})
      add_dependencies(${t} ${targets})
    endif()
  endforeach()
endfunction()

get_property(_orv_fixture_deferred GLOBAL PROPERTY ORV_FIXTURE_DEFERRED)
if(NOT _orv_fixture_deferred)
  set_property(GLOBAL PROPERTY ORV_FIXTURE_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orv_fixture_link_tests)
endif()
