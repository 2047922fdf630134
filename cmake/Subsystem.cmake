# ms_subsystem(NAME [DEPENDS lib...]): one static library from every .cpp in the calling folder and
# its sub-folders. Headers are included as "<subsystem>/<file>.h" from src/.
# A folder without sources yet gives an interface library, so that dependants link already.
set(MS_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

function(ms_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${MS_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# All engine libraries, for programs and tests that use the whole engine.
set(MS_ENGINE_LIBS show ui sound GL3D OpenGL input core platform CACHE INTERNAL "")
