# make_simulated_contest --help says how to use it and writes nothing: no
# folder named "--help"; an option it does not have is refused the same way.
#   cmake -D SIMULATOR=... -D WORK=... -P run_simulator_help.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(case "--help|0" "-h|0" "--stations|2")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 argument)
  list(GET parts 1 expected)
  execute_process(COMMAND ${SIMULATOR} ${argument} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected OR NOT "${out}${err}" MATCHES "usage: make_simulated_contest FOLDER")
    message(FATAL_ERROR "make_simulated_contest ${argument} ended with ${code}:\n${out}${err}")
  endif()
endforeach()
file(GLOB written ${WORK}/*)
if(written)
  message(FATAL_ERROR "make_simulated_contest wrote into its folder: ${written}")
endif()
