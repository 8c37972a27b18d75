# The Windows build's tests run under Wine, headless: console programs need
# no X server. The prefix is made afresh and its services started by a setup
# step of their own (WineStart.sh); a persistent wineserver then keeps each
# later start quick.
set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
add_test(NAME WineStart COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/WineStart.sh $<TARGET_FILE:velmora-cli>)
add_test(NAME WineStop COMMAND wineserver -k)
set_tests_properties(WineStart PROPERTIES FIXTURES_SETUP Wine ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT}" TIMEOUT 120)
set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP Wine ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT}")

# Real files for the Win32 file layer to meet: made before the core's tests
# by the Linux tools, and judged by them after (tests/windows/RealFiles.sh).
set(real_files ${CMAKE_BINARY_DIR}/realfiles)
add_test(NAME RealFilesMade COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/RealFiles.sh make ${real_files})
add_test(NAME RealFilesJudged COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/RealFiles.sh judge ${real_files})
set_tests_properties(RealFilesMade PROPERTIES FIXTURES_SETUP RealFiles TIMEOUT 120)
set_tests_properties(RealFilesJudged PROPERTIES FIXTURES_CLEANUP RealFiles TIMEOUT 120)

# The core's tests, as one run of the executable. Tests that cannot hold
# under Wine are left out by name, each with its reason.
set(skipped_under_wine
  # "\\" and ":" are parts of a name on Linux, and separate names on Windows.
  FileNamePart.TakesWhatFollowsTheLastSlash
  # Windows' C library numbers and words its errors its own way; the words
  # shown there are the templates', which the other Sentences tests check.
  Sentences.TheSystemsErrorsReadAsTheCLibraryWordsThem
  # These make their files with ffmpeg, mkvmerge, ogmmerge or dvgrab and judge
  # them with ffprobe and mkvinfo, Linux programs a Windows program cannot
  # start. The Win32 layer meets such files in WindowsRealFiles instead; the
  # readers and the walks they test are the same code on every system.
  RealFilesTest.*
  MkvRealFilesTest.*
  Files/Mp4RealFilesTest.*
  Mp4RealFilesInBand.*
  Mp4RealFilesLarge.*
  Mp4RealFilesRefused.*
  Made/FirstFrameTest.*
  Files/NotPatchableTest.*
  AviFirstFrame.TypeOneDvFromDvgrab
)
list(JOIN skipped_under_wine ":" filter)
add_test(NAME CoreTestsUnderWine COMMAND velmora_core_tests --gtest_filter=-${filter})
set_tests_properties(CoreTestsUnderWine PROPERTIES FIXTURES_REQUIRED "Wine;RealFiles" TIMEOUT 300
                     ENVIRONMENT "${VELMORA_WINE_ENVIRONMENT};VELMORA_REAL_FILES=${real_files}")

# The one .exe runs on a bare Windows: it imports the system's DLLs only.
add_test(NAME ImportsOnlySystemDlls
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/ImportsOnlySystemDlls.sh $<TARGET_FILE:velmora-cli>)

# The window, velmora.exe: its imports, and the window itself under Wine on a
# private X server, read through the Win32 API by WindowProbe and driven by
# real key and mouse events.
if(TARGET velmora)
  add_test(NAME WindowImportsOnlySystemDlls
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/ImportsOnlySystemDlls.sh $<TARGET_FILE:velmora>)
  add_executable(WindowProbe windows/WindowProbe.cpp)
  target_link_options(WindowProbe PRIVATE -municode)
  add_test(NAME WindowUnderWine
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowUnderWine.sh $<TARGET_FILE:velmora>
                   $<TARGET_FILE:WindowProbe>)
  set_tests_properties(WindowUnderWine PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

# The installer, installed, read and uninstalled in a fresh prefix.
if(TARGET installer)
  add_test(NAME InstallerUnderWine
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/InstallerUnderWine.sh
                   ${CMAKE_BINARY_DIR}/velmora-setup-${PROJECT_VERSION}.exe $<TARGET_FILE:velmora>)
  set_tests_properties(InstallerUnderWine PROPERTIES TIMEOUT 300)
endif()
