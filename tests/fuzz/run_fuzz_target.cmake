# The test of one fuzz target: a short run over a fresh copy of its seed
# corpus in the build tree (what the run adds never reaches the sources),
# failing on any finding, whose input is kept in WORK/findings/.
#
#   cmake -D FUZZER=... -D SEEDS=... -D DICTIONARY=... -D WORK=... -D SECONDS=30 -P run_fuzz_target.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)

set(options -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            -artifact_prefix=${WORK}/findings/)
if(DICTIONARY)
  list(APPEND options -dict=${DICTIONARY})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${WORK}/corpus RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} ended with ${result}; the input is in ${WORK}/findings/")
endif()
