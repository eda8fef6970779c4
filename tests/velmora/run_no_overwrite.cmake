# velmora never writes an output over its input: a page or an entry naming
# the log (however spelt), or check reports into the folder of the logs, is
# refused with exit code 2 and the log stays as it was.
#   cmake -D VELMORA=... -D LOG=... -D WORK=... -P run_no_overwrite.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/logs)
configure_file(${LOG} ${WORK}/logs/UA3XYZ.adi COPYONLY)
file(SHA256 ${LOG} before)
foreach(arguments
        "score;${WORK}/logs/UA3XYZ.adi;--html;${WORK}/logs/../logs/UA3XYZ.adi"
        "score;${WORK}/logs/UA3XYZ.adi;--cabrillo;${WORK}/logs/./UA3XYZ.adi"
        "score;${WORK}/logs/UA3XYZ.adi;--html;${WORK}/entry.cbr;--cabrillo;${WORK}/entry.cbr"
        "check;${WORK}/logs;--out;${WORK}/logs/.;--html")
  execute_process(COMMAND ${VELMORA} ${arguments} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 2 OR NOT errors MATCHES "give another|name the same file")
    message(FATAL_ERROR "velmora ${arguments} ended with ${code}, not refused:\n${errors}")
  endif()
  file(SHA256 ${WORK}/logs/UA3XYZ.adi after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "velmora ${arguments} changed the log")
  endif()
endforeach()
file(GLOB left ${WORK}/logs/*)
list(LENGTH left count)
if(NOT count EQUAL 1 OR EXISTS ${WORK}/entry.cbr)
  message(FATAL_ERROR "a refused run wrote files: ${left}")
endif()
