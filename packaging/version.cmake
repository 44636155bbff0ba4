# cmake -DVERSION=.. -DSOURCE=.. -DOUT=.. -P version.cmake
# Run at every build, so --version names the commit of this build, not of the
# last configure; the header is rewritten only when it changes.
set(commit "unknown")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE}/.git")
  # safe.directory: CI builds a clone owned by another user as root.
  execute_process(COMMAND ${GIT} -c safe.directory=* -C "${SOURCE}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND head)
    set(commit "${head}")
    execute_process(COMMAND ${GIT} -c safe.directory=* -C "${SOURCE}" status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR changes)
      string(APPEND commit ", with local changes")
    endif()
  endif()
endif()
set(text "// Written by packaging/version.cmake at build time.\n#define TT_VERSION \"${VERSION}\"\n#define TT_COMMIT \"${commit}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
