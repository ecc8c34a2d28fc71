# Fails when a source outside a dependency's own folder includes that dependency's headers: Bullet
# belongs to src/platform/physics, SDL and OpenGL to src/frontend. Run by the build (see the top
# CMakeLists), so a stray include stops the build even where the system include path would find it.
#   cmake -DSOURCE_DIR=<repo> -DSTAMP=<file> -P SealedIncludes.cmake

set(rules
  "platform/physics/|Bullet|(bt[A-Z][A-Za-z0-9_]*\\.h|LinearMath/|BulletCollision/|BulletDynamics/|bullet/)"
  "frontend/|SDL or OpenGL|(SDL[A-Za-z0-9_]*\\.h|SDL2/|epoxy/|GL/|GLES[0-9]*/|imgui)")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(failures "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 home)
  list(GET parts 1 what)
  list(SUBLIST parts 2 -1 pattern)
  string(REPLACE ";" "|" pattern "${pattern}")
  foreach(src ${sources})
    string(FIND "${src}" "${home}" at)
    if(at EQUAL 0)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*[<\"]${pattern}")
        string(APPEND failures "  src/${src}: ${line}  (${what} is sealed in src/${home})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Headers included outside the folder that owns them:\n${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
