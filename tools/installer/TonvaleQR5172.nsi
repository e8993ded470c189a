; The Windows installer of Tonvale QR5172 (NSIS 3, 64-bit).
;
; Installs the VST3 bundle into Common Files\VST3, the VST 2.4 module into a
; folder the person chooses (a usual VST folder by default), and the factory
; presets and the user manual into the maker's folder of the common
; application data, where the plug-in's editor looks for them. The uninstaller
; removes exactly those files, and each folder only when nothing else is left
; in it: the person's presets and settings, in the documents folder, are the
; person's own and stay.
;
; makensis defines, all required (tools/installer/CMakeLists.txt passes them):
;   VERSION      1.1.0              OUTFILE   the Setup.exe to write
;   VST3_DLL     the module inside the VST3 bundle
;   VST2_DLL     TonvaleQR5172.dll  MANUAL    the user manual (PDF)
;   FILES_NSH    the generated lists of the factory presets (install and removal)

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "${FILES_NSH}"

!define PRODUCT "TonvaleQR5172"
!define PRODUCT_NAME "Tonvale QR5172"
!define MAKER "Morvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${MAKER}\${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
BrandingText "${MAKER} ${PRODUCT_NAME} ${VERSION}"
RequestExecutionLevel admin
; The folder asked for is the VST 2.4 module's; a chosen folder is kept for
; the next installation.
InstallDir "$PROGRAMFILES64\Steinberg\VstPlugins"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "VST2Folder"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${MAKER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT_NAME} ${VERSION}, a stereo chorus by ${MAKER}, as a VST3 plug-in and as a VST 2.4 plug-in.$\r$\n$\r$\nClose your audio applications before you go on."
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST3 plug-in goes into the common VST3 folder, where every VST3 host finds it.$\r$\n$\r$\nChoose the folder your host scans for VST 2.4 plug-ins: ${PRODUCT}.dll goes there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2.4 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT_NAME} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Install"
    SetShellVarContext all ; $APPDATA is the common application data folder

    ; The VST3 bundle: a folder whose module sits in Contents\x86_64-win.
    SetOutPath "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
    File "/oname=${PRODUCT}.vst3" "${VST3_DLL}"

    SetOutPath "$INSTDIR"
    File "/oname=${PRODUCT}.dll" "${VST2_DLL}"

    !insertmacro InstallFactoryPresets "$APPDATA\${MAKER}\Default Presets\${PRODUCT}"

    SetOutPath "$APPDATA\${MAKER}\User Manuals"
    File "/oname=${PRODUCT} Manual.pdf" "${MANUAL}"

    ; The uninstaller, where Windows' list of programs finds it.
    SetOutPath "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
    WriteUninstaller "$PROGRAMFILES64\${MAKER}\${PRODUCT}\${UNINSTALLER}"
    WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$PROGRAMFILES64\${MAKER}\${PRODUCT}\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$PROGRAMFILES64\${MAKER}\${PRODUCT}\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all

    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${If} $0 != ""
        Delete "$0\${PRODUCT}.dll"
        RMDir "$0"
    ${EndIf}

    Delete "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win\${PRODUCT}.vst3"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    !insertmacro UninstallFactoryPresets "$APPDATA\${MAKER}\Default Presets\${PRODUCT}"
    RMDir "$APPDATA\${MAKER}\Default Presets"
    Delete "$APPDATA\${MAKER}\User Manuals\${PRODUCT} Manual.pdf"
    RMDir "$APPDATA\${MAKER}\User Manuals"
    RMDir "$APPDATA\${MAKER}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegValue HKLM "${SETTINGS_KEY}" "VST2Folder"
    DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\${MAKER}"

    Delete "$PROGRAMFILES64\${MAKER}\${PRODUCT}\${UNINSTALLER}"
    RMDir "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
    RMDir "$PROGRAMFILES64\${MAKER}"
SectionEnd
