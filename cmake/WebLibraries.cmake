# The browser build's libraries, under the names the desktop build finds them by, so the
# engine and the game link the same way on both platforms. SDL2, SDL2_image, Bullet, FreeType,
# HarfBuzz and SQLite come from the prefix tools/web/deps.sh builds with emcc from Debian's
# sources; OpenAL, WebGL 2, fetch and IndexedDB are emscripten's own; the header-only
# libraries (JSON, GLM, spdlog with fmt, CLI11) are the system's headers.
set(web_default_prefix "$ENV{PARKLINE_WEB_PREFIX}")
if(NOT web_default_prefix)
  set(web_default_prefix "$ENV{HOME}/.cache/parkline/web-prefix")  # as tools/web/env.sh
endif()
set(PARKLINE_WEB_PREFIX "${web_default_prefix}" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS "${PARKLINE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in PARKLINE_WEB_PREFIX=\"${PARKLINE_WEB_PREFIX}\": run "
                      "tools/web/deps.sh (tools/web/build.sh does)")
endif()
set(web_lib "${PARKLINE_WEB_PREFIX}/lib")
set(web_inc "${PARKLINE_WEB_PREFIX}/include")

# Self-registering components need their archives linked whole.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# Exceptions are used throughout; emscripten turns them off unless asked. EM_ASM blocks name
# their arguments $0, $1, ...; clang's -Woverloaded-virtual (which GCC's -Wall lacks) flags
# components that add a Start of another signature on purpose.
add_compile_options(-fexceptions -Wno-dollar-in-identifier-extension -Wno-overloaded-virtual)
add_link_options(-fexceptions)
# libc++ of this emscripten has no <coroutine>: ours maps it onto clang's builtins.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/platform/web/compat")

# Only the header-only libraries' folders of the system's include tree, never the tree itself
# (its C library headers are not the browser's).
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir nlohmann glm spdlog fmt CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()

function(parkline_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
  endif()
  if(arg_LIBS OR arg_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS};${arg_OPTIONS}")
  endif()
  if(arg_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
  endif()
endfunction()

parkline_web_target(Threads::Threads)
parkline_web_target(nlohmann_json::nlohmann_json INCLUDES "${host_headers}")
parkline_web_target(glm::glm INCLUDES "${host_headers}")
parkline_web_target(CLI11::CLI11 INCLUDES "${host_headers}")
parkline_web_target(spdlog::spdlog INCLUDES "${host_headers}"
                    DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
parkline_web_target(PkgConfig::SDL2 INCLUDES "${web_inc}/SDL2;${web_inc}"
                    LIBS "${web_lib}/libSDL2_image.a;${web_lib}/libSDL2.a")
parkline_web_target(PkgConfig::GLES)
parkline_web_target(PkgConfig::OPENAL OPTIONS "-lopenal")
parkline_web_target(PkgConfig::SQLITE INCLUDES "${web_inc}" LIBS "${web_lib}/libsqlite3.a")
parkline_web_target(PkgConfig::SHAPING INCLUDES "${web_inc}/harfbuzz;${web_inc}/freetype2"
                    LIBS "${web_lib}/libharfbuzz.a;${web_lib}/libfreetype.a")
set(BULLET_INCLUDE_DIRS "${web_inc}/bullet")
set(BULLET_LIBRARIES "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
