# Run after a test program is built (vesk_add_suites in Vesk.cmake): lists
# its GoogleTest suites and writes one CTest test per suite to OUT, each
# running the suite's cases in one process of the program, named
# <program's name>/<suite>.
#   -DEXE=<program> -DPROGRAM=<its name> -DOUT=<file> -DWORKDIR=<folder> -DPROPS=<properties,
#   "|" for ";"> -DPER_CASE_TIMEOUT=<s> -DMOST_TIMEOUT=<s>
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${errors}")
endif()

# "Suite." (a comment may follow), then "  Case" lines.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
    set(enabled_${suite} 0)
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
    endif()
  endif()
endforeach()

string(REPLACE "|" ";" props "${PROPS}")
set(script "")
foreach(suite IN LISTS suites)
  # A hang is found as late as the per-case bound would find it after the
  # cases before it; never later than MOST_TIMEOUT.
  math(EXPR timeout "${PER_CASE_TIMEOUT} * ${cases_${suite}}")
  if(timeout GREATER MOST_TIMEOUT)
    set(timeout ${MOST_TIMEOUT})
  endif()
  # Named after the program too: two programs may have suites of one name.
  set(test "${PROGRAM}/${suite}")
  string(APPEND script "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
                       " TIMEOUT ${timeout}")
  foreach(p IN LISTS props)
    string(APPEND script " [==[${p}]==]")
  endforeach()
  if(enabled_${suite} EQUAL 0)
    string(APPEND script " DISABLED TRUE")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
