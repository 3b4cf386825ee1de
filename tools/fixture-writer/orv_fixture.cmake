# orv_fixture(<name> <description> <output> [MALFORMED <damage>[:<argument>]...])
#
# Builds <output> from the fixture description at build time with orv-fixture-writer.
# <name> becomes a target (part of ALL); relative paths are taken from the calling directory's
# source folder (description) and build folder (output). Every test executable depends on all
# fixture targets, so a test can open its fixture by path under ORV_BUILD_DIR.
function(orv_fixture name description output)
  cmake_parse_arguments(ARG "" "" "MALFORMED" ${ARGN})
  set(flags)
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
    DEPENDS orv-fixture-writer ${desc_abs}
    COMMENT "Writing fixture ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${out_abs})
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
  foreach(t engine_tests program_tests target_tests ioview_tests zelsim_tests console_tests ui_tests)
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
