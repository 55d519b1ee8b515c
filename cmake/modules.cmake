# quillo_module(NAME DIR DEPS...): a static library from the .cpp files of one folder.
# Headers are included by their path from the repository root ("engine/core/log.h").
function(quillo_module name dir)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# quillo_tests(NAME DIR DEPS...): one test program from every .cpp under DIR (recursively).
function(quillo_tests name dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources} ${CMAKE_SOURCE_DIR}/tests/support/process/private_save_folder.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} quillo_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;QUILLO_CONTENT=${CMAKE_SOURCE_DIR}/content")
endfunction()
