# velmora score refuses a file that is no log with exit code 2 and one line
# that says what it looks like, writing no page; velmora check names such a
# file and checks the others.
#   cmake -D VELMORA=... -D LOG=... -D WORK=... -P run_not_a_log.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/logs)
file(WRITE ${WORK}/empty.log "")
file(WRITE ${WORK}/notes.txt "Dear committee,\nplease find my log attached.\n")
file(WRITE ${WORK}/unended.adi "Export\n<EOH>\nCALL:6>UA3ABC BAND:3>80m MODE:2>CW QSO_DATE:8>20120305 TIME_ON:4>1200\nCALL:6>UA3ABD BAND:3>80m MODE:2>CW QSO_DATE:8>20120305 TIME_ON:4>1201\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${WORK}/log.zip --format=zip ${LOG} WORKING_DIRECTORY ${WORK})
foreach(case "empty.log|the file is empty" "notes.txt|no ADIF record and no Cabrillo QSO line"
             "unended.adi|2 QSO records begin but none ends with <EOR>" "log.zip|a zip archive")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 kind)
  execute_process(COMMAND ${VELMORA} score ${WORK}/${name} --html ${WORK}/${name}.html
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 2 OR NOT err STREQUAL "velmora: ${WORK}/${name}: not a log: ${kind}\n" OR NOT out STREQUAL "")
    message(FATAL_ERROR "velmora score ${name} ended with ${code}:\n${out}${err}")
  endif()
  if(EXISTS ${WORK}/${name}.html)
    message(FATAL_ERROR "a page was written for ${name}")
  endif()
  configure_file(${WORK}/${name} ${WORK}/logs/${name} COPYONLY)
endforeach()
configure_file(${LOG} ${WORK}/logs/UA3XYZ.adi COPYONLY)
execute_process(COMMAND ${VELMORA} check ${WORK}/logs --out ${WORK}/out RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT err MATCHES "not checked: log.zip: not a log: a zip archive" OR NOT EXISTS ${WORK}/out/UA3XYZ.ubn)
  message(FATAL_ERROR "velmora check ended with ${code}:\n${err}")
endif()
