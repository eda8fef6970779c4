# Scores the example log with the built velmora (under Wine for a Windows
# build: EMULATOR) and holds the report to the one kept beside this script.
# Line ends do not count: a Windows console writes CR LF. The same run
# writes the Russian web page into PAGE, which must carry the score, its
# charts and its Russian words whole.
#   cmake -D EMULATOR=... -D VELMORA=... -D LOG=... -D EXPECTED=... -D PAGE=... -P run_example.cmake
file(REMOVE ${PAGE})
execute_process(
  COMMAND ${EMULATOR} ${VELMORA} score ${LOG} --start "2012-03-05 08:00" --end "2012-03-06 08:00" --scp ""
          --html ${PAGE} --lang ru
  OUTPUT_VARIABLE report
  ERROR_VARIABLE errors
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "velmora ended with ${code}:\n${report}${errors}")
endif()
string(REPLACE "\r" "" report "${report}")
file(READ ${EXPECTED} expected)
if(NOT report STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/example_report.txt "${report}")
  message(FATAL_ERROR "the report differs from ${EXPECTED}; this run's is in "
                      "${CMAKE_CURRENT_BINARY_DIR}/example_report.txt")
endif()
file(READ ${PAGE} page)
foreach(part "<!DOCTYPE html>\n<html lang=\"ru\">" "<dd id=\"score\">198268</dd>" "<h2>Сводка</h2>"
             "<svg class=\"chart\"" "<polyline class=\"line\"" "</html>\n")
  string(FIND "${page}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the page ${PAGE} lacks ${part}")
  endif()
endforeach()
