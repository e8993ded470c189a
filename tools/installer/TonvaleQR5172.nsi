; The Windows installer of Tonvale QR5172 (NSIS 3, 64-bit).
;
; Installs the VST3 bundle into Common Files\VST3, the VST 2.4 module into a
; folder the person chooses (a usual VST folder by default), and the factory
; presets, the user manual and the list of the image libraries the modules
; contain into the maker's folder of the common application data, where the
; plug-in's editor looks for them. The uninstaller removes exactly those files
; and exactly the folders the installations made, each only when nothing else
; is left in it: the person's presets and settings, in the documents folder,
; are the person's own and stay, and so does every folder that was there
; before.
;
; Nothing is changed while a file that is to be replaced or removed is in use
; (a host has the module loaded): the person is asked to close it (Retry or
; Cancel); a silent run (/S) ends with exit code 3 instead. Every run writes
; what it did, or why it did nothing, into a log in the temporary folder:
; "TonvaleQR5172 Setup.log" and "TonvaleQR5172 Uninstall.log".
;
; Exit codes: 0 done; 1 cancelled on a page; 2 stopped by an error (a file
; that could not be written, a folder that could not be made); 3 a file in
; use, nothing changed; 4 the uninstaller could not remove a file, and keeps
; itself and its records so that it can be run again.
;
; The uninstaller, as any NSIS uninstaller, runs from a copy of itself in the
; temporary folder and its first process returns at once; to wait for it and
; have its exit code, run it in place: "Uninstall TonvaleQR5172.exe" /S
; _?=<its folder>. Run so, it cannot remove its own file, which it then
; leaves with its folder to the caller.
;
; makensis defines, all required (tools/installer/CMakeLists.txt passes them):
;   VERSION      1.1.0              OUTFILE    the Setup.exe to write
;   VST3_DLL     the module inside the VST3 bundle
;   VST2_DLL     TonvaleQR5172.dll  MANUAL     the user manual (PDF)
;   LIBRARIES    the text naming the image libraries' Debian revisions
;   ICON         the installer's and uninstaller's icon (tools/artwork draws it)
;   FILES_NSH    the generated lists of the factory presets
;   NAME_UNINSTALLER  name-uninstaller.pl, which gives the uninstaller its own
;                version description

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; A file that cannot be written stops the installation: skipped, it would
; leave modules of two versions side by side.
AllowSkipFiles off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "${FILES_NSH}"

!define PRODUCT "TonvaleQR5172"
!define PRODUCT_NAME "Tonvale QR5172"
!define MAKER "Morvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${MAKER}\${PRODUCT}"
; Every folder an installation made, as values "1", "2", ... in the order
; they were made (a folder after its parent), and "Count", the highest number.
!define FOLDERS_KEY "${SETTINGS_KEY}\Created Folders"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
!define PROGRAM_FOLDER "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
!define VST3_MODULE "${VST3_FOLDER}\${PRODUCT}.vst3"
; $APPDATA with SetShellVarContext all: the common application data folder.
!define FACTORY_PRESETS "$APPDATA\${MAKER}\Default Presets\${PRODUCT}"
!define MANUALS "$APPDATA\${MAKER}\User Manuals"
!define MANUAL_NAME "${PRODUCT} Manual.pdf"
!define LIBRARIES_NAME "${PRODUCT} Image Libraries.txt"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
BrandingText "${MAKER} ${PRODUCT_NAME} ${VERSION}"
RequestExecutionLevel admin
; The folder asked for is the VST 2.4 module's; a chosen folder is kept for
; the next installation.
InstallDir "$PROGRAMFILES64\Steinberg\VstPlugins"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "VST2Folder"

; The uninstaller is made from the same program and carries the same version
; resource; NAME_UNINSTALLER writes its own description into it.
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${MAKER}"
!define SETUP_DESCRIPTION "${PRODUCT_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileDescription" "${SETUP_DESCRIPTION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
!uninstfinalize 'perl "${NAME_UNINSTALLER}" "%1" "${SETUP_DESCRIPTION}" "Uninstall ${PRODUCT_NAME}"' = 0

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT_NAME} ${VERSION}, a stereo chorus by ${MAKER}, as a VST3 plug-in and as a VST 2.4 plug-in.$\r$\n$\r$\nClose your audio applications before you go on."
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST3 plug-in goes into the common VST3 folder, where every VST3 host finds it.$\r$\n$\r$\nChoose the folder your host scans for VST 2.4 plug-ins: ${PRODUCT}.dll goes there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2.4 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The uninstaller's $INSTDIR is the VST 2.4 folder (un.onInit), which the
; confirmation page shows under its own caption.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes ${PRODUCT_NAME} from this computer: the VST3 plug-in from the common VST3 folder, the VST 2.4 plug-in ${PRODUCT}.dll from the folder below, and the factory presets and the user manual. Your own presets and settings in your documents folder stay.$\r$\n$\r$\nClose your audio applications before you go on."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "The VST 2.4 plug-in is removed from:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Log          ; the open log file
Var InUse        ; the files found in use, one a line
Var Failed       ; 1 once a file could not be removed
Var OldVst2      ; the VST 2.4 folder of the installation before
Var Size         ; bytes installed

; A line into the installation's details and into the log.
!macro Log TEXT
    DetailPrint "${TEXT}"
    ${If} $Log != ""
        FileWriteUTF16LE $Log "${TEXT}$\r$\n"
    ${EndIf}
!macroend

!macro OpenLog NAME
    ClearErrors
    FileOpen $Log "$TEMP\${PRODUCT} ${NAME}.log" w
    ${If} ${Errors}
        StrCpy $Log ""
    ${Else}
        FileWriteUTF16LE /BOM $Log ""
    ${EndIf}
!macroend

!macro CloseLog
    ${If} $Log != ""
        FileClose $Log
        StrCpy $Log ""
    ${EndIf}
!macroend

; Functions that both programs use, once with "un." for the uninstaller.
!macro SharedFunctions UN
; (path on the stack) A file that is there and cannot be opened for writing
; by this process alone is in use: Windows, and Wine, refuse that while a
; process has the file open or a module of it loaded (renaming would not
; tell: a loaded module can be renamed). The file is not changed.
Function ${UN}CheckFile
    Exch $R0
    Push $R1
    Push $R2
    ${If} ${FileExists} "$R0"
    ${AndIfNot} ${FileExists} "$R0\*.*"
        System::Call 'kernel32::CreateFileW(w R0, i 0x40000000, i 0, p 0, i 3, i 0x80, p 0) p.R1 ?e'
        Pop $R2
        ${If} $R1 P= -1
            StrCpy $InUse "$InUse$\r$\n$R0"
            !insertmacro Log "In use (Windows error $R2): $R0"
        ${Else}
            System::Call 'kernel32::CloseHandle(p R1)'
        ${EndIf}
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; Every file this run replaces or removes, checked until none is in use or
; the person cancels; a silent run does not wait. Nothing has been changed
; when it stops the run.
Function ${UN}WaitUntilNothingIsInUse
    ${Do}
        StrCpy $InUse ""
        Push "${VST3_MODULE}"
        Call ${UN}CheckFile
        Push "$INSTDIR\${PRODUCT}.dll"
        Call ${UN}CheckFile
        ${If} $OldVst2 != ""
            Push "$OldVst2\${PRODUCT}.dll"
            Call ${UN}CheckFile
        ${EndIf}
        Push "${MANUALS}\${MANUAL_NAME}"
        Call ${UN}CheckFile
        Push "${MANUALS}\${LIBRARIES_NAME}"
        Call ${UN}CheckFile
        !insertmacro ForEachFactoryPreset "${FACTORY_PRESETS}" ${UN}CheckFile
        ${If} $InUse == ""
            ${Break}
        ${EndIf}
        ${IfNot} ${Silent}
        ${AndIf} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT_NAME} is in use: another program, most likely an audio application with the plug-in loaded, holds these files open:$\r$\n$InUse$\r$\n$\r$\nClose that program, or remove ${PRODUCT_NAME} from its project, then click Retry. Cancel leaves everything as it is." /SD IDCANCEL IDRETRY`
            ${Continue}
        ${EndIf}
        !insertmacro Log "Nothing was changed: close the program that holds the files above, then run this again."
        !insertmacro CloseLog
        SetErrorLevel 3
        Abort
    ${Loop}
FunctionEnd
!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; ---------------------------------------------------------------- installer

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT_NAME} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function .onInstFailed
    !insertmacro Log "The installation stopped: see the lines above."
    !insertmacro CloseLog
FunctionEnd

; (path on the stack) Makes a folder with every missing parent, each recorded
; (folder records, in the order made) for the uninstaller. Stops the
; installation when one cannot be made.
Function MakeFolder
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    ; The missing folders, deepest first on the stack.
    StrCpy $R2 0
    StrCpy $R1 $R0
    ${DoWhile} $R1 != ""
        ${If} ${FileExists} "$R1\*.*"
            ${Break}
        ${EndIf}
        Push $R1
        IntOp $R2 $R2 + 1
        ${GetParent} $R1 $R1
    ${Loop}
    ${DoWhile} $R2 > 0
        Exch $R1 ; the shallowest missing folder
        ClearErrors
        CreateDirectory $R1
        ${If} ${Errors}
        ${OrIfNot} ${FileExists} "$R1\*.*"
            !insertmacro Log "The folder $R1 could not be made."
            Abort
        ${EndIf}
        ReadRegDWORD $R3 HKLM "${FOLDERS_KEY}" "Count"
        IntOp $R3 $R3 + 1
        ClearErrors
        WriteRegStr HKLM "${FOLDERS_KEY}" "$R3" $R1
        WriteRegDWORD HKLM "${FOLDERS_KEY}" "Count" $R3
        ${If} ${Errors}
            !insertmacro Log "The record of the folder $R1 could not be written."
            Abort
        ${EndIf}
        !insertmacro Log "Made the folder $R1"
        Pop $R1
        IntOp $R2 $R2 - 1
    ${Loop}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; Folder records: with REMOVE_EMPTY "1", every recorded folder that is empty
; goes (deepest first); either way the records of folders no longer there go.
!macro TidyFolderRecords UN REMOVE_EMPTY
    ReadRegDWORD $R1 HKLM "${FOLDERS_KEY}" "Count"
    ${DoWhile} $R1 > 0
        ClearErrors
        ReadRegStr $R2 HKLM "${FOLDERS_KEY}" "$R1"
        ${IfNot} ${Errors}
            ${If} ${REMOVE_EMPTY} == 1
            ${AndIf} ${FileExists} "$R2\*.*"
                RMDir $R2
                ${IfNot} ${FileExists} "$R2\*.*"
                    !insertmacro Log "Removed the empty folder $R2"
                ${EndIf}
            ${EndIf}
            ${IfNot} ${FileExists} "$R2\*.*"
                DeleteRegValue HKLM "${FOLDERS_KEY}" "$R1"
            ${EndIf}
        ${EndIf}
        IntOp $R1 $R1 - 1
    ${Loop}
!macroend

; (path on the stack) Records a folder that is there as made by an
; installation.
Function AdoptFolder
    Exch $R0
    Push $R1
    ${If} ${FileExists} "$R0\*.*"
        ReadRegDWORD $R1 HKLM "${FOLDERS_KEY}" "Count"
        IntOp $R1 $R1 + 1
        WriteRegStr HKLM "${FOLDERS_KEY}" "$R1" $R0
        WriteRegDWORD HKLM "${FOLDERS_KEY}" "Count" $R1
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; Installs a file, with its folders made and recorded first. AllowSkipFiles
; off: a file that cannot be written asks Retry or Cancel, and a silent run
; stops.
!macro PutFile DIR NAME SOURCE
    Push "${DIR}"
    Call MakeFolder
    SetOutPath "${DIR}"
    File "/oname=${NAME}" "${SOURCE}"
    !insertmacro Log "Installed ${DIR}\${NAME}"
!macroend

; (path on the stack) Adds the file's size to $Size.
Function AddFileSize
    Exch $R0
    Push $R1
    Push $R2
    ClearErrors
    FileOpen $R1 $R0 r
    ${IfNot} ${Errors}
        FileSeek $R1 0 END $R2
        FileClose $R1
        IntOp $Size $Size + $R2
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Section "Install"
    SetShellVarContext all
    !insertmacro OpenLog "Setup"
    !insertmacro Log "${PRODUCT_NAME} ${VERSION} Setup, VST 2.4 folder $INSTDIR"

    ; The VST 2.4 folder of the installation before, when it was another.
    ReadRegStr $OldVst2 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${If} $OldVst2 == $INSTDIR
    ${OrIfNot} ${FileExists} "$OldVst2\${PRODUCT}.dll"
        StrCpy $OldVst2 ""
    ${EndIf}

    Call WaitUntilNothingIsInUse

    ; An installation by an installer that kept no folder records (1.1.0's
    ; first): the folders named after the plug-in are taken as its own, as
    ; its uninstaller took them; the shared ones (VST3, the maker's, the VST
    ; 2.4 folder) may have been there before it, and are left.
    ClearErrors
    ReadRegDWORD $R1 HKLM "${FOLDERS_KEY}" "Count"
    ${If} ${Errors}
        ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "UninstallString"
        ${If} $R1 != ""
            Push "$COMMONFILES64\VST3\${PRODUCT}.vst3"
            Call AdoptFolder
            Push "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents"
            Call AdoptFolder
            Push "${VST3_FOLDER}"
            Call AdoptFolder
            Push "${FACTORY_PRESETS}"
            Call AdoptFolder
            !insertmacro ForEachFactoryPresetFolder "${FACTORY_PRESETS}" AdoptFolder
            Push "${PROGRAM_FOLDER}"
            Call AdoptFolder
            !insertmacro Log "Took the folders of the installation before, named after ${PRODUCT}, as made by it."
        ${EndIf}
    ${EndIf}

    ; Records of folders that are no longer there are dropped: a folder of
    ; that name made now is recorded afresh, after its parents.
    !insertmacro TidyFolderRecords "" 0

    ; The VST3 bundle: a folder whose module sits in Contents\x86_64-win.
    !insertmacro PutFile "${VST3_FOLDER}" "${PRODUCT}.vst3" "${VST3_DLL}"
    !insertmacro PutFile "$INSTDIR" "${PRODUCT}.dll" "${VST2_DLL}"
    ; A host that scans the folder chosen before would otherwise keep
    ; finding the older module there.
    ${If} $OldVst2 != ""
        ClearErrors
        Delete "$OldVst2\${PRODUCT}.dll"
        ${If} ${Errors}
            !insertmacro Log "$OldVst2\${PRODUCT}.dll could not be removed."
            Abort
        ${EndIf}
        !insertmacro Log "Removed $OldVst2\${PRODUCT}.dll of the installation before"
    ${EndIf}

    !insertmacro InstallFactoryPresets "${FACTORY_PRESETS}"
    !insertmacro PutFile "${MANUALS}" "${MANUAL_NAME}" "${MANUAL}"
    !insertmacro PutFile "${MANUALS}" "${LIBRARIES_NAME}" "${LIBRARIES}"

    ; The uninstaller, where Windows' list of programs finds it.
    Push "${PROGRAM_FOLDER}"
    Call MakeFolder
    SetOutPath "${PROGRAM_FOLDER}"
    ClearErrors
    WriteUninstaller "${PROGRAM_FOLDER}\${UNINSTALLER}"
    ${If} ${Errors}
        !insertmacro Log "The uninstaller ${PROGRAM_FOLDER}\${UNINSTALLER} could not be written."
        Abort
    ${EndIf}

    ; Folders made by an installation before that are empty now (the VST
    ; 2.4 folder chosen before) go.
    !insertmacro TidyFolderRecords "" 1

    StrCpy $Size 0
    Push "${VST3_MODULE}"
    Call AddFileSize
    Push "$INSTDIR\${PRODUCT}.dll"
    Call AddFileSize
    Push "${MANUALS}\${MANUAL_NAME}"
    Call AddFileSize
    Push "${MANUALS}\${LIBRARIES_NAME}"
    Call AddFileSize
    Push "${PROGRAM_FOLDER}\${UNINSTALLER}"
    Call AddFileSize
    !insertmacro ForEachFactoryPreset "${FACTORY_PRESETS}" AddFileSize
    IntOp $Size $Size + 1023
    IntOp $Size $Size / 1024

    ClearErrors
    WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${PROGRAM_FOLDER}\${UNINSTALLER}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $Size
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${PROGRAM_FOLDER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${PROGRAM_FOLDER}\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${PROGRAM_FOLDER}\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${If} ${Errors}
        !insertmacro Log "The records in the registry could not be written."
        Abort
    ${EndIf}
    !insertmacro Log "Done: ${PRODUCT_NAME} ${VERSION} is installed ($Size KB)."
    !insertmacro CloseLog
SectionEnd

; -------------------------------------------------------------- uninstaller

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    ReadRegStr $INSTDIR HKLM "${SETTINGS_KEY}" "VST2Folder"
FunctionEnd

Function un.onUninstFailed
    !insertmacro Log "The uninstallation stopped: see the lines above."
    !insertmacro CloseLog
FunctionEnd

; (path on the stack) Removes a file; one that cannot be removed is logged
; and sets $Failed.
Function un.RemoveFile
    Exch $R0
    ClearErrors
    Delete $R0
    ${If} ${Errors}
        StrCpy $Failed 1
        !insertmacro Log "$R0 could not be removed."
    ${EndIf}
    Pop $R0
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    !insertmacro OpenLog "Uninstall"
    !insertmacro Log "${PRODUCT_NAME} ${VERSION} Uninstall"
    StrCpy $OldVst2 ""
    Call un.WaitUntilNothingIsInUse

    StrCpy $Failed 0
    Push "${VST3_MODULE}"
    Call un.RemoveFile
    ${If} $INSTDIR != ""
        Push "$INSTDIR\${PRODUCT}.dll"
        Call un.RemoveFile
    ${EndIf}
    !insertmacro ForEachFactoryPreset "${FACTORY_PRESETS}" un.RemoveFile
    Push "${MANUALS}\${MANUAL_NAME}"
    Call un.RemoveFile
    Push "${MANUALS}\${LIBRARIES_NAME}"
    Call un.RemoveFile
    ; Run in place (_?=), the uninstaller cannot remove its own file.
    ${If} $EXEDIR != "${PROGRAM_FOLDER}"
    ${AndIf} $Failed == 0
        Push "${PROGRAM_FOLDER}\${UNINSTALLER}"
        Call un.RemoveFile
    ${EndIf}
    ${If} $Failed != 0
        ; Hosts still find what is left, so the uninstaller and its records
        ; stay for the next try.
        !insertmacro Log "Not everything could be removed; the uninstaller and its records stay: run it again when nothing holds the files."
        !insertmacro CloseLog
        SetErrorLevel 4
        Abort
    ${EndIf}

    ; Exactly the folders the installations made, deepest first, each only
    ; when it is empty.
    SetOutPath $TEMP
    !insertmacro TidyFolderRecords "un." 1

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${FOLDERS_KEY}"
    DeleteRegValue HKLM "${SETTINGS_KEY}" "VST2Folder"
    DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\${MAKER}"
    ${If} $EXEDIR == "${PROGRAM_FOLDER}"
        !insertmacro Log "Done; run in place, the uninstaller leaves its own file in ${PROGRAM_FOLDER}."
    ${Else}
        !insertmacro Log "Done: ${PRODUCT_NAME} is removed."
    ${EndIf}
    !insertmacro CloseLog
SectionEnd
