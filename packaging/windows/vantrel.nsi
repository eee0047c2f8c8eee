; The per-user installer of Vantrel for 64-bit Windows, built with Debian's NSIS (makensis) by
; scripts/package-win64.sh from the folder that `cmake --install` lays out. It needs no
; administrator: the program goes to %LOCALAPPDATA%\Programs\Vantrel, the shortcut to the user's
; Start menu and the uninstall entry under HKEY_CURRENT_USER. A newer version replaces an older
; one in place; removing the program leaves the user's schedules in %APPDATA%.
;
; Defined by the package script: PRODUCT (the name people read), VERSION, VERSION_QUAD (four
; numbers), ORGANIZATION, COPYRIGHT_YEAR, APP_ID (the application user model ID the program sets
; too), STAGE (the installed folder), NOTICES, ICON (.ico), SIZE_KB, FILE_LIST (the uninstaller's
; files and folders), OUTFILE.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include MUI2.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The class of the program's top-level window.
!define WINDOW_CLASS "HOST_RUNNER_WIN32_WINDOW"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${ORGANIZATION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${ORGANIZATION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) ${COPYRIGHT_YEAR} ${ORGANIZATION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION} for you alone, in your own programs folder, with a shortcut in the Start menu. It needs no administrator.$\r$\n$\r$\nAn older version is replaced; your saved schedules stay as they are."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Notices"
!define MUI_PAGE_HEADER_SUBTEXT "The software ${PRODUCT} is built with."
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} carries these libraries, each under its own licence."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "They are also in THIRD-PARTY-NOTICES.txt in the program's folder. Press Next to install."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${NOTICES}"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vantrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} will be removed from your computer: the program and its Start menu shortcut. Your saved schedules stay in $APPDATA\${ORGANIZATION}\vantrel."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Files in use cannot be replaced: the program must be closed first. Asks until it is, or gives
; up (exit code 2); a silent run gives up at once.
!macro WaitUntilClosed
    ${Do}
        FindWindow $0 "${WINDOW_CLASS}" "${PRODUCT}"
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then press Retry." /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
        retry:
    ${Loop}
!macroend

Function .onInit
    !insertmacro WaitUntilClosed
FunctionEnd

Function un.onInit
    !insertmacro WaitUntilClosed
FunctionEnd

; The shortcut, made through the shell's own interfaces so that it carries the program's
; application user model ID beside its target and icon.
Function CreateProgramShortcut
    !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
    ${If} $0 P<> 0
        ${IShellLink::SetPath} $0 '("$INSTDIR\vantrel.exe")'
        ${IShellLink::SetWorkingDirectory} $0 '("$INSTDIR")'
        ${IShellLink::SetIconLocation} $0 '("$INSTDIR\vantrel.exe",0)'
        ${IShellLink::SetDescription} $0 '("Run a timed agenda segment by segment")'
        ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r1)'
        ${If} $1 P<> 0
            System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r2'
            System::Call '*(&w${NSIS_MAX_STRLEN} "${APP_ID}")p.r4'
            System::Call '*(&i2 ${VT_LPWSTR},&i6,p r4,&i8)p.r3'
            ${IPropertyStore::SetValue} $1 '($2,$3)'
            ${IPropertyStore::Commit} $1 ""
            System::Free $2
            System::Free $3
            System::Free $4
            ${IUnknown::Release} $1 ""
        ${EndIf}
        ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
        ${If} $1 P<> 0
            ${IPersistFile::Save} $1 '("$SMPROGRAMS\${PRODUCT}.lnk",1)'
            ${IUnknown::Release} $1 ""
        ${EndIf}
        ${IUnknown::Release} $0 ""
    ${EndIf}
FunctionEnd

Section "${PRODUCT}"
    SetShellVarContext current
    ; An installed version goes first, through its own uninstaller (run in place and silently),
    ; so that no file of it that this version no longer has is left behind.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    Call CreateProgramShortcut

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${ORGANIZATION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrel.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put there, and the folders once they are empty; the user's
; schedules in %APPDATA% are not the program's files and stay.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !include "${FILE_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
