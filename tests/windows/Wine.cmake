# The Windows build's tests run under Wine, headless: console programs need
# no X server. The prefix is made afresh and its services started by a setup
# step of their own, with nothing to inherit: a service started by the first
# program of a test would hold that test's pipes open. A persistent
# wineserver then keeps each later start quick.
set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
add_test(NAME WineStart
         COMMAND sh -c "rm -rf '${wine_prefix}' && mkdir -p '${wine_prefix}' && wineserver -p </dev/null >/dev/null 2>&1 && wineboot -i </dev/null >/dev/null 2>&1")
add_test(NAME WineStop COMMAND wineserver -k)
set_tests_properties(WineStart PROPERTIES FIXTURES_SETUP Wine ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT}" TIMEOUT 120)
set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP Wine ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT}")

# The core's tests, as one run of the executable. Tests that cannot hold
# under Wine are left out by name, each with its reason.
set(skipped_under_wine
  # "\\" and ":" are parts of a name on Linux, and separate names on Windows.
  FileNamePart.TakesWhatFollowsTheLastSlash
  # Windows' C library numbers and words its errors its own way; the words
  # shown there are the templates', which the other Words tests check.
  Words.TheSystemsErrorsReadAsTheCLibraryWordsThem
)
list(JOIN skipped_under_wine ":" filter)
add_test(NAME CoreTestsUnderWine COMMAND velmora_core_tests --gtest_filter=-${filter})
set_tests_properties(CoreTestsUnderWine PROPERTIES FIXTURES_REQUIRED Wine ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT}"
                     TIMEOUT 300)

# The one .exe runs on a bare Windows: it imports the system's DLLs only.
add_test(NAME ImportsOnlySystemDlls
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/ImportsOnlySystemDlls.sh $<TARGET_FILE:velmora-cli>)
