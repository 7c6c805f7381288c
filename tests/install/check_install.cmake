# Installs the build into a fresh prefix and checks what a player and a desktop get: the files in
# the usual places, a desktop entry and metainfo that validate, the version, and a game that runs
# from the prefix on the assets installed there.
# -DQZ_BUILD=build dir -DQZ_PREFIX=scratch prefix -DQZ_VERSION=x.y.z -DQZ_APP_ID=id
# -DQZ_DESKTOP_VALIDATE=tool -DQZ_APPSTREAMCLI=tool
function(fail)
  message(FATAL_ERROR "install check: ${ARGN}")
endfunction()
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("`${ARGN}` failed (${rc}):\n${out}${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  set(run_err "${err}" PARENT_SCOPE)
endfunction()
foreach(tool QZ_DESKTOP_VALIDATE QZ_APPSTREAMCLI)
  if(NOT EXISTS "${${tool}}")
    fail("${tool} not found: scripts/bootstrap installs it")
  endif()
endforeach()

file(REMOVE_RECURSE ${QZ_PREFIX})
run(${CMAKE_COMMAND} --install ${QZ_BUILD} --prefix ${QZ_PREFIX})

set(expected bin/qzdrive share/qzdrive/assets/project.json share/qzdrive/assets/demo/headless_demo.scn
  share/applications/${QZ_APP_ID}.desktop share/metainfo/${QZ_APP_ID}.metainfo.xml
  share/man/man6/qzdrive.6.gz share/doc/qzdrive/README.md)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${QZ_APP_ID}.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${QZ_PREFIX}/${f})
    fail("${f} is not installed")
  endif()
endforeach()
file(READ ${QZ_PREFIX}/share/icons/hicolor/48x48/apps/${QZ_APP_ID}.png head LIMIT 24 HEX)
# PNG signature, then the IHDR width and height: 48 x 48.
if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000030" OR NOT head MATCHES "00000030$")
  fail("the 48x48 icon is not a 48x48 PNG (${head})")
endif()

run(${QZ_DESKTOP_VALIDATE} ${QZ_PREFIX}/share/applications/${QZ_APP_ID}.desktop)
if(NOT run_out STREQUAL "" OR NOT run_err STREQUAL "")
  fail("desktop-file-validate reports:\n${run_out}${run_err}")
endif()
run(${QZ_APPSTREAMCLI} validate --no-net --explain ${QZ_PREFIX}/share/metainfo/${QZ_APP_ID}.metainfo.xml)

execute_process(COMMAND gzip -dc ${QZ_PREFIX}/share/man/man6/qzdrive.6.gz OUTPUT_VARIABLE man)
string(REPLACE "\\" "" man "${man}")  # roff escapes its hyphens
foreach(part "--data-dir" "--version" "XDG_CONFIG_HOME" "${QZ_VERSION}")
  string(FIND "${man}" "${part}" at)
  if(at LESS 0)
    fail("the man page does not mention ${part}")
  endif()
endforeach()

# The installed game, run from elsewhere with a home of its own.
set(home ${QZ_PREFIX}-home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})
set(game ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME --unset=XDG_STATE_HOME
  --unset=XDG_CACHE_HOME --unset=DISPLAY --unset=WAYLAND_DISPLAY HOME=${home} ASAN_OPTIONS=detect_leaks=0
  ${QZ_PREFIX}/bin/qzdrive)
run(${game} --version)
if(NOT run_out STREQUAL "qzdrive ${QZ_VERSION}\n")
  fail("--version printed '${run_out}', not 'qzdrive ${QZ_VERSION}'")
endif()
execute_process(COMMAND ${game} --headless --frames 120 WORKING_DIRECTORY ${home} RESULT_VARIABLE rc
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scene QZ_Splash")
  fail("the installed game did not run (${rc}):\n${out}${err}")
endif()
foreach(f .local/share/qzdrive/prefs.sqlite3 .config/qzdrive/settings.sqlite3 .local/state/qzdrive/qzdrive.log)
  if(NOT EXISTS ${home}/${f})
    fail("the installed game did not write ~/${f}")
  endif()
endforeach()

# Its assets are the prefix's: without the first scene there, it cannot start, and says which file.
file(REMOVE ${QZ_PREFIX}/share/qzdrive/assets/scenes/QZ_Splash.json)
execute_process(COMMAND ${game} --headless --frames 1 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}${err}" "${QZ_PREFIX}/share/qzdrive/assets" named)
if(rc EQUAL 0 OR named LESS 0)
  fail("with the prefix's first scene gone the game still started, or named another folder (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${QZ_PREFIX} ${home})
