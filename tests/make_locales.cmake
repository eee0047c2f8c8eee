# Makes the locales some tests run in: cmake -DLOCALES=de_DE,tr_TR,... -DOUTPUT=folder -P ...
# Each is compiled with localedef from the system's locale sources (Debian's `locales` package)
# into OUTPUT/<name>.UTF-8, a folder the tests give the C library as LOCPATH: the system's own
# locales are left as they are, and no root is needed. A locale made before is kept.
string(REPLACE "," ";" locales "${LOCALES}")
foreach(locale IN LISTS locales)
    set(folder "${OUTPUT}/${locale}.UTF-8")
    if(EXISTS "${folder}/LC_NUMERIC")
        continue()
    endif()
    file(MAKE_DIRECTORY "${OUTPUT}")
    # localedef ends with 1 for warnings about the sources, after writing the locale all the same;
    # whether the locale is there afterwards is what counts.
    execute_process(COMMAND localedef -i "${locale}" -f UTF-8 "${folder}"
        RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    if(NOT EXISTS "${folder}/LC_NUMERIC")
        message(FATAL_ERROR "localedef could not make ${locale}.UTF-8 (${result}): ${errors}")
    endif()
endforeach()
