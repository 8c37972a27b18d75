; The Windows installer, built by `cmake --build --preset windows --target
; installer` with makensis. Installs under Program Files\Velmora, offers
; Velmora in Explorer's "Open with" for the containers' files without ever
; becoming their default program, adds "Make playable on Apple devices" for
; those files and for folders, and a Start menu entry. The uninstaller
; removes every file and key the installer made. /S for both runs silently.
; Defined by the build: VERSION, WINDOW_EXE, CLI_EXE, README, COPYRIGHT, OUT,
; and EXTENSIONS, the file that defines ForEach.

; A 64-bit installer: it runs where 32-bit programs cannot (a Wine without them).
Target amd64-unicode

Name "Velmora"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Velmora"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velmora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Velmora ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "2026 Velmora developers"

!define CLASSES "Software\Classes"
!define APP "${CLASSES}\Applications\velmora.exe"
!define PROGID "Velmora.Video"
!define VERB "Velmora.ApplePlayable"
!define UNINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; ForEach ACTION: the macro ACTION for each of the containers' extensions.
!include "${EXTENSIONS}"

; For every user of the machine, as Program Files and HKLM are.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

!macro Register ext
  WriteRegStr HKLM "${APP}\SupportedTypes" "${ext}" ""
  WriteRegStr HKLM "${CLASSES}\${ext}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${CLASSES}\SystemFileAssociations\${ext}\shell\${VERB}" "MUIVerb" "Make playable on Apple devices"
  WriteRegStr HKLM "${CLASSES}\SystemFileAssociations\${ext}\shell\${VERB}\command" "" '"$INSTDIR\velmora.exe" --for apple "%1"'
!macroend

!macro Unregister ext
  DeleteRegValue HKLM "${CLASSES}\${ext}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\${ext}\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\${ext}"
  DeleteRegKey HKLM "${CLASSES}\SystemFileAssociations\${ext}\shell\${VERB}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\SystemFileAssociations\${ext}\shell"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\SystemFileAssociations\${ext}"
!macroend

Section "Velmora"
  SetOutPath "$INSTDIR"
  File "/oname=velmora.exe" "${WINDOW_EXE}"
  File "/oname=velmora-cli.exe" "${CLI_EXE}"
  File "/oname=README.txt" "${README}"
  File "/oname=copyright.txt" "${COPYRIGHT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; "Open with": the program, the types it takes, and a class each type
  ; lists among the programs that open it; the type's default stays as it is.
  WriteRegStr HKLM "${APP}" "FriendlyAppName" "Velmora"
  WriteRegStr HKLM "${APP}\shell\open\command" "" '"$INSTDIR\velmora.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Video file (Velmora)"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\velmora.exe" "%1"'
  !insertmacro ForEach Register
  WriteRegStr HKLM "${CLASSES}\Directory\shell\${VERB}" "MUIVerb" "Make playable on Apple devices"
  WriteRegStr HKLM "${CLASSES}\Directory\shell\${VERB}\command" "" '"$INSTDIR\velmora.exe" --for apple "%1"'

  CreateShortCut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe"

  WriteRegStr HKLM "${UNINSTALL}" "DisplayName" "Velmora"
  WriteRegStr HKLM "${UNINSTALL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL}" "Publisher" "Velmora developers"
  WriteRegStr HKLM "${UNINSTALL}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL}" "DisplayIcon" "$INSTDIR\velmora.exe"
  WriteRegStr HKLM "${UNINSTALL}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\velmora.exe"
  Delete "$INSTDIR\velmora-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmora.lnk"

  !insertmacro ForEach Unregister
  DeleteRegKey HKLM "${CLASSES}\Directory\shell\${VERB}"
  ; Keys made only to hold Velmora's, where the system had none.
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\Directory\shell"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\Directory"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\SystemFileAssociations"
  DeleteRegKey HKLM "${APP}"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegKey HKLM "${UNINSTALL}"
SectionEnd
