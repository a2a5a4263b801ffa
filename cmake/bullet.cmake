# Bullet, built from Debian's source package (fetched by scripts/fetch-sources into sources/)
# with our patch applied, for the native and the web build alike: the target Bullet::Bullet.
# Single precision, as Debian builds it. Bullet's own code is compiled without warnings, at a
# fixed optimisation level whatever the build type, and without the sanitizers; include this
# file before the sanitizer or fuzzer flags are added.
set(WOB_SOURCES ${CMAKE_SOURCE_DIR}/sources)  # scripts/fetch-sources puts them there
set(WOB_BULLET_PATCH ${CMAKE_SOURCE_DIR}/cmake/bullet-deterministic.patch)
set(WOB_BULLET_OPT -O2 CACHE STRING "Bullet's optimisation level")

file(GLOB WOB_BULLET_DSC ${WOB_SOURCES}/src/bullet_*.dsc)
if(NOT WOB_BULLET_DSC)
  message(STATUS "Fetching Bullet's source package: scripts/fetch-sources bullet")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-sources bullet RESULT_VARIABLE rc)
  file(GLOB WOB_BULLET_DSC ${WOB_SOURCES}/src/bullet_*.dsc)
  if(rc OR NOT WOB_BULLET_DSC)
    message(FATAL_ERROR "Bullet's source package is missing from ${WOB_SOURCES}/src and could "
      "not be fetched: run ./scripts/fetch-sources bullet (it needs apt and dpkg-dev)")
  endif()
endif()
list(GET WOB_BULLET_DSC -1 WOB_BULLET_DSC)

# Unpacked and patched at configure time, again whenever the package or the patch changes.
find_program(WOB_DPKG_SOURCE dpkg-source REQUIRED)
find_program(WOB_PATCH patch REQUIRED)
set(WOB_BULLET_DIR ${CMAKE_BINARY_DIR}/bullet)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WOB_BULLET_DSC})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WOB_BULLET_PATCH})
file(MD5 ${WOB_BULLET_PATCH} patch_hash)
get_filename_component(dsc_name ${WOB_BULLET_DSC} NAME)
set(stamp "${dsc_name} ${patch_hash}")
if(EXISTS ${WOB_BULLET_DIR}.stamp)
  file(READ ${WOB_BULLET_DIR}.stamp old_stamp)
endif()
if(NOT old_stamp STREQUAL stamp)
  message(STATUS "Unpacking ${dsc_name} into ${WOB_BULLET_DIR}")
  file(REMOVE_RECURSE ${WOB_BULLET_DIR} ${WOB_BULLET_DIR}.stamp)
  # apt has checked the files against the archive's signed index; dpkg-source lacks the keys.
  execute_process(COMMAND ${WOB_DPKG_SOURCE} -q --no-check -x ${WOB_BULLET_DSC} ${WOB_BULLET_DIR}
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "dpkg-source could not unpack ${WOB_BULLET_DSC}")
  endif()
  execute_process(COMMAND ${WOB_PATCH} -p1 -N -s -i ${WOB_BULLET_PATCH}
    WORKING_DIRECTORY ${WOB_BULLET_DIR} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${WOB_BULLET_PATCH} does not apply to ${dsc_name}")
  endif()
  file(WRITE ${WOB_BULLET_DIR}.stamp "${stamp}")
endif()

set(src ${WOB_BULLET_DIR}/src)
foreach(part LinearMath BulletCollision BulletDynamics)
  add_library(${part} STATIC ${src}/bt${part}All.cpp)
  # Options added to the directory after this file (the sanitizers) do not reach these.
  target_compile_options(${part} PRIVATE -w ${WOB_BULLET_OPT})
  target_include_directories(${part} SYSTEM PUBLIC ${src})
endforeach()
# The patched scalar header sends Bullet's trigonometry to our maths (linked as the layers do).
target_link_libraries(LinearMath PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,wob_maths>")
target_link_libraries(BulletCollision PUBLIC LinearMath)
target_link_libraries(BulletDynamics PUBLIC BulletCollision)
add_library(Bullet::Bullet ALIAS BulletDynamics)
