# The web build (emcmake): every library comes from VELMORA_WEB_DEPS, built for wasm by scripts/web,
# under the target names the desktop build finds through the system.
set(VELMORA_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for wasm by scripts/web")
if(NOT VELMORA_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DVELMORA_WEB_DEPS=<prefix> (scripts/web sets it)")
endif()

function(velmora_web_library target)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(incs)
  foreach(i ${W_INCLUDES})
    list(APPEND incs ${VELMORA_WEB_DEPS}/include/${i})
  endforeach()
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs ${VELMORA_WEB_DEPS}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${incs}" INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_OPTIONS "${W_OPTIONS}")
endfunction()

velmora_web_library(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
velmora_web_library(SQLite::SQLite3 INCLUDES . LIBS sqlite3)
velmora_web_library(nlohmann_json::nlohmann_json INCLUDES .)
velmora_web_library(PkgConfig::SDL2 INCLUDES SDL2 LIBS SDL2)
velmora_web_library(PkgConfig::SDL2_TTF INCLUDES SDL2 LIBS SDL2_ttf freetype)
velmora_web_library(PkgConfig::FREETYPE INCLUDES freetype2 LIBS freetype)
# The GL entry points are the browser's WebGL 2 (GLES 3.0): no loader library.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
set(STB_INCLUDE_DIR ${VELMORA_WEB_DEPS}/include/stb)
set(STB_LIBRARY ${VELMORA_WEB_DEPS}/lib/libstb.a)
set(IMGUI_INCLUDE_DIR ${VELMORA_WEB_DEPS}/include/imgui)
set(IMGUI_LIBRARY ${VELMORA_WEB_DEPS}/lib/libimgui.a)

# The toolchain's C++ library has coroutines only under std::experimental: cmake/web makes them
# reachable under their standard names.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web)
# The JSON reader reports a parse error by throwing; the browser build keeps exceptions on.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
