; yubisaki.nsi: the per-user Windows installer.
;   makensis -DVERSION=... -DSTAGE=... -DBITMAP=... -DICON=... -DOUTFILE=... yubisaki.nsi
; STAGE holds what is installed: yubisaki.exe, README.txt, NOTICES.txt and the marker yubisaki.installed,
; by which the program keeps its records in %APPDATA%\yubisaki. It installs into
; %LOCALAPPDATA%\Programs\yubisaki without administrator rights and puts a shortcut in the Start menu.
; The pages are Japanese on a Japanese system and English elsewhere, where a Japanese font may be
; missing. The uninstaller removes what was installed and leaves the records alone.
; A 64-bit installer for the 64-bit program; it also runs where Windows has no 32-bit layer (a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yubisaki"
; The class of the program's windows (frontends/windows): one of them is there while a copy runs.
!define WINDOW_CLASS "YubisakiTitleBarWindow"

Name "$(PRODUCT)"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\yubisaki"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "$(PRODUCT) ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${BITMAP}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\yubisaki.exe"
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(RECORDS_STAY)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one for systems in neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString PRODUCT ${LANG_ENGLISH} "Yubisaki"
LangString PRODUCT ${LANG_JAPANESE} "ゆびさき横丁"
LangString RUNNING ${LANG_ENGLISH} "Yubisaki is running. Quit it, then choose Retry."
LangString RUNNING ${LANG_JAPANESE} "ゆびさき横丁が動いています。終了してから「再試行」を押してください。"
LangString RECORDS_STAY ${LANG_ENGLISH} "Your records in $APPDATA\yubisaki stay: they are there again when Yubisaki is installed anew."
LangString RECORDS_STAY ${LANG_JAPANESE} "記録（$APPDATA\yubisaki）は消さずに残します。もう一度インストールすれば、そのまま続きから遊べます。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Yubisaki"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Yubisaki installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "The yubisaki developers (MIT licence)"

; Waits until no copy of the program runs and the installed one can be written: an installed
; yubisaki.exe that is running cannot be replaced or removed. Silent runs give up at once.
!macro WAIT_UNTIL_NOT_RUNNING
  ${Do}
    StrCpy $2 "free"
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 <> 0
      StrCpy $2 "running"
    ${ElseIf} ${FileExists} "$INSTDIR\yubisaki.exe"
      ClearErrors
      FileOpen $1 "$INSTDIR\yubisaki.exe" a
      ${If} ${Errors}
        StrCpy $2 "running"
      ${Else}
        FileClose $1
      ${EndIf}
    ${EndIf}
    ${If} $2 == "free"
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Section
  SetShellVarContext current
  !insertmacro WAIT_UNTIL_NOT_RUNNING
  SetOutPath "$INSTDIR"
  File "${STAGE}\yubisaki.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\NOTICES.txt"
  File "${STAGE}\yubisaki.installed"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\ゆびさき横丁.lnk" "$INSTDIR\yubisaki.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "ゆびさき横丁 (Yubisaki)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The yubisaki developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\yubisaki.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The records in %APPDATA%\yubisaki are the player's: they stay.
Section Uninstall
  SetShellVarContext current
  !insertmacro WAIT_UNTIL_NOT_RUNNING
  Delete "$SMPROGRAMS\ゆびさき横丁.lnk"
  Delete "$INSTDIR\yubisaki.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\NOTICES.txt"
  Delete "$INSTDIR\yubisaki.installed"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
