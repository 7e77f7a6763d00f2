# Run with -P by the suite's wine fixture: ACTION (start or stop), WINESERVER
# and WINE (the command line that starts Wine) come as -D definitions, the
# prefix as WINEPREFIX in the environment.
#
# One wineserver serves the whole suite, from the fixture's start to its
# cleanup. A server that Wine starts on demand quits seconds after its last
# program and the next program starts another; a program started while that
# happens has been seen to fail before it runs ("wine client error: recvmsg:
# Connection reset by peer", status 1).
#
# The server and the programs wineboot leaves running outlive this script:
# they get a log file, not a pipe that ctest would wait on.
set(log $ENV{WINEPREFIX}.log)

function(run_logged)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(READ ${log} output)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}")
  endif()
endfunction()

if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})
  # A server left by an interrupted run would refuse the lasting one.
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
  run_logged(${WINESERVER} -p)
  separate_arguments(wine UNIX_COMMAND "${WINE}")
  run_logged(${wine} wineboot --init)
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
