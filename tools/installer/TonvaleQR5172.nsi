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
; All or nothing: the installer first unpacks every file beside the file it
; replaces, under a staging name ("<name>.setup-new", on the same volume),
; checks again that nothing it replaces is in use, and only then moves the
; old files aside ("<name>.setup-old") and the new ones into place, each by a
; rename. When anything fails, every step is undone: the installation before
; stays as it was, its files, its folders and its registry records, and the
; staged files and the folders this run made go. The records in the registry
; are written once every file is in place; the files set aside are removed
; last (a file that cannot be removed then is removed when Windows restarts,
; and the log says so). A file that a program has open for reading while it
; lets others write (a host reading a preset, an indexer) cannot be renamed:
; it is replaced in place instead, its bytes kept aside ("<name>.setup-copy")
; until the installation is complete.
;
; Nothing is changed while a file that is to be replaced or removed is in use
; (a host has the module loaded, a program has the file open and lets nobody
; write it): the person is asked to close that program (Retry or Cancel); a
; silent run (/S) ends with exit code 3 instead. Where Windows' Restart
; Manager knows the program, the message names it. Every run writes what it
; did, or why it did nothing, into a log in the temporary folder:
; "TonvaleQR5172 Setup.log" and "TonvaleQR5172 Uninstall.log".
;
; Exit codes: 0 done; 1 cancelled on a page; 2 stopped by an error (a file
; that could not be written, a folder that could not be made), with the
; installation before put back; 3 a file in use, nothing changed; 4 the
; uninstaller could not remove a file, and keeps itself and its records so
; that it can be run again.
;
; The registered uninstall commands (UninstallString, QuietUninstallString)
; run the uninstaller in place (_?=): the process that Windows or a
; deployment tool starts and waits for is the one that removes the plug-in,
; and its exit code is the uninstallation's. Before it ends it moves its own
; file out of its folder, into the temporary folder (from where Windows
; removes it at the next restart), and removes the folder. Started without
; _?=, as any NSIS uninstaller, it runs from a copy of itself in the
; temporary folder and its first process returns 0 at once.
;
; Registry: HKLM\Software\Morvel\TonvaleQR5172 holds "VST2Folder" (the VST 2.4
; folder of the installation), "VST2 Folders" (every folder a module of ours
; was written into, recorded before the write, so that no stop leaves a
; module that the next installation or the uninstaller does not know) and
; "Created Folders" (every folder an installation made, recorded before it
; is made).
;
; makensis defines, all required (tools/installer/CMakeLists.txt passes them):
;   VERSION      1.1.0              OUTFILE    the Setup.exe to write
;   VST3_DLL     the module inside the VST3 bundle
;   VST2_DLL     TonvaleQR5172.dll  MANUAL     the user manual (PDF)
;   LIBRARIES    the text naming the image libraries' Debian revisions
;   ICON         the installer's and uninstaller's icon (tools/artwork draws it)
;   FILES_NSH    the generated list of every installed file and folder
;   NAME_UNINSTALLER  name-uninstaller.pl, which gives the uninstaller its own
;                version description
; and for the tests' build only: TEST_SEAM (see the Install section).

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; A staged file that cannot be written sets the error flag, which the
; installation takes as its stop (and undoes what it did), instead of a
; question with Ignore.
AllowSkipFiles off
SetOverwrite try

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define PRODUCT "TonvaleQR5172"
!define PRODUCT_NAME "Tonvale QR5172"
!define MAKER "Morvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MAKER_KEY "Software\${MAKER}"
!define SETTINGS_KEY "${MAKER_KEY}\${PRODUCT}"
; Lists of paths as values "1", "2", ... in the order written, and "Count",
; the highest number: every folder an installation made (a folder after its
; parent), and every folder a VST 2.4 module of ours was put into.
!define FOLDERS_KEY "${SETTINGS_KEY}\Created Folders"
!define VST2_KEY "${SETTINGS_KEY}\VST2 Folders"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
!define PROGRAM_FOLDER "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
!define VST2_NAME "${PRODUCT}.dll"
; $APPDATA with SetShellVarContext all: the common application data folder.
!define FACTORY_PRESETS "$APPDATA\${MAKER}\Default Presets\${PRODUCT}"
!define MANUALS "$APPDATA\${MAKER}\User Manuals"
!define MANUAL_NAME "${PRODUCT} Manual.pdf"
!define LIBRARIES_NAME "${PRODUCT} Image Libraries.txt"
; The names a file of ours has during an installation, beside its own.
!define STAGED ".setup-new"
!define ASIDE ".setup-old"
!define KEPT ".setup-copy"

; The installed files and folders, declared once (FILES_NSH):
; ForEachInstalledFile STEP inserts "STEP KIND DIR NAME SOURCE" for every
; file, KIND data, uninstaller, vst2 or vst3, in the order they are put in
; place (the modules last); ForEachOwnFolder STEP inserts "STEP DIR" for
; every folder named after the plug-in.
!include "${FILES_NSH}"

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
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST3 plug-in goes into the common VST3 folder, where every VST3 host finds it.$\r$\n$\r$\nChoose the folder your host scans for VST 2.4 plug-ins: ${VST2_NAME} goes there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2.4 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The uninstaller's $INSTDIR is the VST 2.4 folder (un.onInit), which the
; confirmation page shows under its own caption.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes ${PRODUCT_NAME} from this computer: the VST3 plug-in from the common VST3 folder, the VST 2.4 plug-in ${VST2_NAME} from the folder below, and the factory presets and the user manual. Your own presets and settings in your documents folder stay.$\r$\n$\r$\nClose your audio applications before you go on."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "The VST 2.4 plug-in is removed from:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Log          ; the open log file
Var InUse        ; the files found in use, one a line
Var Holders      ; the programs the Restart Manager names for them
Var RmSession    ; the Restart Manager session of a check, or ""
Var Failed       ; 1 once a file could not be removed
Var Size         ; bytes installed
Var Phase        ; "", then staging, moving, records, done
Var InPlace      ; 1 when the uninstaller runs from its installed file
; The records as they were before this run, to be put back when it fails.
Var FoldersAtStart
Var CopiesAtStart
Var SettingsKeyWas
Var MakerKeyWas
Var UninstallKeyWas
Var Legacy       ; an installation that kept no folder records
Var WasVst2Folder

; The plug-in's entry in Windows' list of programs, value by value:
; STEP TYPE NAME VALUE.
!macro ForEachUninstallValue STEP
    !insertmacro ${STEP} Str DisplayName "${PRODUCT_NAME}"
    !insertmacro ${STEP} Str DisplayVersion "${VERSION}"
    !insertmacro ${STEP} Str Publisher "${MAKER}"
    !insertmacro ${STEP} Str DisplayIcon "${PROGRAM_FOLDER}\${UNINSTALLER}"
    !insertmacro ${STEP} DWORD EstimatedSize "$Size"
    !insertmacro ${STEP} Str InstallLocation "${PROGRAM_FOLDER}"
    ; In place (_?=, which must come last): the process started is the one
    ; that removes, and it ends with the uninstallation's exit code.
    !insertmacro ${STEP} Str UninstallString '"${PROGRAM_FOLDER}\${UNINSTALLER}" _?=${PROGRAM_FOLDER}'
    !insertmacro ${STEP} Str QuietUninstallString '"${PROGRAM_FOLDER}\${UNINSTALLER}" /S _?=${PROGRAM_FOLDER}'
    !insertmacro ${STEP} DWORD NoModify 1
    !insertmacro ${STEP} DWORD NoRepair 1
!macroend
; What a value was before the run ("<none>": none).
!macro DeclareValue TYPE NAME VALUE
    Var Was${NAME}
!macroend
!insertmacro ForEachUninstallValue DeclareValue
!macro RememberValue TYPE NAME VALUE
    ClearErrors
    ReadReg${TYPE} $Was${NAME} HKLM "${UNINSTALL_KEY}" "${NAME}"
    ${If} ${Errors}
        StrCpy $Was${NAME} "<none>"
    ${EndIf}
!macroend
!macro WriteValue TYPE NAME VALUE
    WriteReg${TYPE} HKLM "${UNINSTALL_KEY}" "${NAME}" `${VALUE}`
!macroend
!macro PutValueBack TYPE NAME VALUE
    ${If} $Was${NAME} == "<none>"
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "${NAME}"
    ${Else}
        WriteReg${TYPE} HKLM "${UNINSTALL_KEY}" "${NAME}" $Was${NAME}
    ${EndIf}
!macroend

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

; Stops the run with an exit code and the reason in the log; the
; installer's .onInstFailed then undoes what the run did.
!macro Fail CODE TEXT
    !insertmacro Log "${TEXT}"
    SetErrorLevel ${CODE}
    Abort
!macroend

; Functions that both programs use, once with "un." for the uninstaller.
!macro SharedFunctions UN
; (Windows error code on the stack) Pushes "Windows error N: its text".
Function ${UN}ErrorText
    Exch $R0
    Push $R1
    Push $R2
    System::Call 'kernel32::FormatMessageW(i 0x1200, p 0, i R0, i 0, w .R1, i ${NSIS_MAX_STRLEN}, p 0) i.R2'
    ${If} $R2 = 0
        StrCpy $R1 ""
    ${EndIf}
    ; Without the line break and full stop that end Windows' texts.
    ${DoWhile} $R1 != ""
        StrCpy $R2 $R1 1 -1
        ${If} $R2 != "$\r"
        ${AndIf} $R2 != "$\n"
        ${AndIf} $R2 != " "
        ${AndIf} $R2 != "."
            ${Break}
        ${EndIf}
        StrCpy $R1 $R1 -1
    ${Loop}
    ${If} $R1 == ""
        StrCpy $R0 "Windows error $R0"
    ${Else}
        StrCpy $R0 "Windows error $R0: $R1"
    ${EndIf}
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd

; (handle on the stack) Pushes the identity of the file or folder it is open
; on: its volume's serial number and its file index, which every name of it
; shares (a drive letter given to a folder, a junction or symbolic link, a
; short 8.3 name); "" when it has none.
Function ${UN}IdentityOfHandle
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    ; BY_HANDLE_FILE_INFORMATION: the serial number is its 8th DWORD, the
    ; file index its 12th and 13th.
    System::Alloc 52
    Pop $R1
    System::Call 'kernel32::GetFileInformationByHandle(p R0, p R1) i.R2'
    StrCpy $R0 ""
    ${If} $R2 <> 0
        System::Call '*$R1(i, i, i, i, i, i, i, i .R2, i, i, i, i .R3, i .R4)'
        StrCpy $R0 "$R2:$R3:$R4"
    ${EndIf}
    System::Free $R1
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd

; (path on the stack) Pushes the identity of a file or folder (above), ""
; when it cannot be opened. Two names are one folder or one file exactly
; when their identities are equal, whatever their texts.
Function ${UN}Identity
    Exch $R0
    Push $R1
    ; FILE_READ_ATTRIBUTES, every sharing, a folder too (backup semantics).
    System::Call 'kernel32::CreateFileW(w R0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p.R1'
    StrCpy $R0 ""
    ${If} $R1 P<> -1
        Push $R1
        Call ${UN}IdentityOfHandle
        Pop $R0
        System::Call 'kernel32::CloseHandle(p R1)'
    ${EndIf}
    Pop $R1
    Exch $R0
FunctionEnd

; (path A, path B on the stack) Pushes 1 when both name one existing file or
; folder, else 0.
Function ${UN}SameFile
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    Push $R0
    Call ${UN}Identity
    Pop $R2
    Push $R1
    Call ${UN}Identity
    Pop $R1
    ${If} $R2 != ""
    ${AndIf} $R2 == $R1
        StrCpy $R0 1
    ${Else}
        StrCpy $R0 0
    ${EndIf}
    Pop $R2
    Exch
    Pop $R1
    Exch $R0
FunctionEnd

; (path on the stack) Pushes why the file cannot be replaced or removed now:
; "" when it can, or is not there, else the Windows error code of the open.
; Only 32 and 33 (sharing and lock violation) mean that another process
; holds it (a host with the module loaded, a program that reads it and lets
; nobody write); any other code is a cause of its own. It is
; opened for writing while letting others read, write and delete, so that a
; reader that lets others write (an indexer, a virus scanner, a host reading
; a preset) does not count: it does not stop the replacement. A read-only
; file (which would refuse the open) is tried with that attribute cleared,
; and its attributes are put back. The file's bytes are not changed.
Function ${UN}Probe
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    StrCpy $R4 ""
    System::Call 'kernel32::GetFileAttributesW(w R0) i.R1'
    ${If} $R1 <> -1
    ${AndIfNot} $R1 & 0x10
        ${If} $R1 & 1
            IntOp $R2 $R1 & 0xFFFFFFFE
            System::Call 'kernel32::SetFileAttributesW(w R0, i R2) i.R3 ?e'
            Pop $R2
            ${If} $R3 = 0
                StrCpy $R4 $R2
            ${EndIf}
        ${EndIf}
        ${If} $R4 == ""
            System::Call 'kernel32::CreateFileW(w R0, i 0x40000000, i 7, p 0, i 3, i 0x80, p 0) p.R3 ?e'
            Pop $R2
            ${If} $R3 P= -1
                StrCpy $R4 $R2
            ${Else}
                System::Call 'kernel32::CloseHandle(p R3)'
            ${EndIf}
            ${If} $R1 & 1
                System::Call 'kernel32::SetFileAttributesW(w R0, i R1)'
            ${EndIf}
        ${EndIf}
    ${EndIf}
    StrCpy $R0 $R4
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd

; (path on the stack) Asks Windows' Restart Manager which programs hold the
; file; their names are added to $Holders when the check ends. Where it is
; missing or names nobody (Wine), the message just does without names.
Function ${UN}AskWhoHolds
    Exch $R0
    Push $R1
    Push $R2
    ${If} $RmSession == ""
        System::Call 'rstrtmgr::RmStartSession(*i .R1, i 0, w .R2) i.R2'
        ${If} $R2 == 0
            StrCpy $RmSession $R1
        ${Else}
            StrCpy $RmSession "none"
        ${EndIf}
    ${EndIf}
    ${If} $RmSession != "none"
        ; An array of one file name.
        System::Call '*(w R0) p.R1'
        System::Call 'rstrtmgr::RmRegisterResources(i $RmSession, i 1, p R1, i 0, p 0, i 0, p 0)'
        System::Free $R1
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; The names of the programs that hold the files asked about, into $Holders
; ("" when none is known); ends the Restart Manager session.
Function ${UN}EndAskingWhoHolds
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    StrCpy $Holders ""
    ${If} $RmSession != ""
    ${AndIf} $RmSession != "none"
        System::Call 'rstrtmgr::RmGetList(i $RmSession, *i 0 R0, *i 0 R1, p 0, *i 0 R2) i.R3'
        ; ERROR_MORE_DATA: R0 processes, RM_PROCESS_INFO (668 bytes) each.
        ${If} $R3 = 234
        ${AndIf} $R0 > 0
            IntOp $R1 $R0 * 668
            System::Alloc $R1
            Pop $R4
            System::Call 'rstrtmgr::RmGetList(i $RmSession, *i 0 R0, *i R0 R1, p R4, *i 0 R2) i.R3'
            ${If} $R3 = 0
                StrCpy $R2 0
                ${DoWhile} $R2 < $R1
                    IntOp $R3 $R2 * 668
                    IntPtrOp $R5 $R4 + $R3
                    ; Its application's name follows the process id and start time.
                    System::Call '*$R5(i, i, i, &w256 .R3)'
                    ${If} $R3 != ""
                        ${If} $Holders == ""
                            StrCpy $Holders $R3
                        ${Else}
                            StrCpy $Holders "$Holders, $R3"
                        ${EndIf}
                    ${EndIf}
                    IntOp $R2 $R2 + 1
                ${Loop}
            ${EndIf}
            System::Free $R4
        ${EndIf}
        System::Call 'rstrtmgr::RmEndSession(i $RmSession)'
    ${EndIf}
    StrCpy $RmSession ""
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; (path on the stack) A file that is in use is added to $InUse; one that
; cannot be opened for another reason is logged with that reason and left to
; the step that replaces or removes it.
Function ${UN}CheckFile
    Exch $R0
    Push $R1
    Push $R0
    Call ${UN}Probe
    Pop $R1
    ${If} $R1 = 32
    ${OrIf} $R1 = 33
        StrCpy $InUse "$InUse$\r$\n$R0"
        !insertmacro Log "In use (Windows error $R1): $R0"
        Push $R0
        Call ${UN}AskWhoHolds
    ${ElseIf} $R1 != ""
        Push $R1
        Call ${UN}ErrorText
        Pop $R1
        !insertmacro Log "Not in use, but it cannot be opened for writing ($R1): $R0"
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; (function address on the stack) Calls it with every folder recorded as
; holding a VST 2.4 module of ours: "VST2Folder" and the "VST2 Folders"
; list. A folder may come twice.
Function ${UN}ForEachRecordedVst2Folder
    Exch $R0
    Push $R1
    Push $R2
    ClearErrors
    ReadRegStr $R1 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${IfNot} ${Errors}
    ${AndIf} $R1 != ""
        Push $R1
        Call $R0
    ${EndIf}
    ReadRegDWORD $R2 HKLM "${VST2_KEY}" "Count"
    ${DoWhile} $R2 > 0
        ClearErrors
        ReadRegStr $R1 HKLM "${VST2_KEY}" "$R2"
        ${IfNot} ${Errors}
        ${AndIf} $R1 != ""
            Push $R1
            Call $R0
        ${EndIf}
        IntOp $R2 $R2 - 1
    ${Loop}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend

!macro SameFileCall UN A B OUT
    Push "${A}"
    Push "${B}"
    Call ${UN}SameFile
    Pop ${OUT}
!macroend

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; The in-use check of an installed file, in the installer or (__UNINSTALL__)
; the uninstaller: our VST 2.4 module is checked in the folder installed
; into and in every folder recorded before.
!macro CheckStep KIND DIR NAME SOURCE
    !if "${KIND}" == "vst2"
        !ifdef __UNINSTALL__
            GetFunctionAddress $R9 un.CheckRecordedCopyAlways
            Push $R9
            Call un.ForEachRecordedVst2Folder
        !else
            Push "${DIR}\${NAME}"
            Call CheckFile
            GetFunctionAddress $R9 CheckRecordedCopy
            Push $R9
            Call ForEachRecordedVst2Folder
        !endif
    !else if "${KIND}" == "uninstaller"
        !ifdef __UNINSTALL__
            ; Running in place, it holds its own file.
            ${If} $InPlace != 1
                Push "${DIR}\${NAME}"
                Call un.CheckFile
            ${EndIf}
        !else
            Push "${DIR}\${NAME}"
            Call CheckFile
        !endif
    !else
        Push "${DIR}\${NAME}"
        !ifdef __UNINSTALL__
            Call un.CheckFile
        !else
            Call CheckFile
        !endif
    !endif
!macroend

; Every file this run replaces or removes, checked until none is in use or
; the person cancels; a silent run does not wait. A stop (exit code 3)
; leaves everything as it was before the run.
!macro WaitUntilNothingIsInUse UN
Function ${UN}WaitUntilNothingIsInUse
    Push $R9
    ${Do}
        StrCpy $InUse ""
        StrCpy $RmSession ""
        !insertmacro ForEachInstalledFile CheckStep
        Call ${UN}EndAskingWhoHolds
        ${If} $InUse == ""
            ${Break}
        ${EndIf}
        ${If} $Holders != ""
            !insertmacro Log "Held by: $Holders"
            StrCpy $R9 "$Holders holds these files open"
        ${Else}
            StrCpy $R9 "another program, most likely an audio application with the plug-in loaded, holds these files open"
        ${EndIf}
        ${IfNot} ${Silent}
        ${AndIf} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT_NAME} is in use: $R9:$\r$\n$InUse$\r$\n$\r$\nClose that program, or remove ${PRODUCT_NAME} from its project, then click Retry. Cancel leaves everything as it is." /SD IDCANCEL IDRETRY`
            ${Continue}
        ${EndIf}
        SetErrorLevel 3
        Abort
    ${Loop}
    Pop $R9
FunctionEnd
!macroend

; ---------------------------------------------------------------- installer

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT_NAME} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

!insertmacro WaitUntilNothingIsInUse ""

; (key on the stack) Pushes its "Count", or "none" when it has none.
Function RecordCount
    Exch $R0
    ClearErrors
    ReadRegDWORD $R0 HKLM $R0 "Count"
    ${If} ${Errors}
        StrCpy $R0 "none"
    ${EndIf}
    Exch $R0
FunctionEnd

; (key, path on the stack) Appends the path to a list of records; stops the
; installation when the record cannot be written.
Function AppendRecord
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    ReadRegDWORD $R2 HKLM $R0 "Count"
    IntOp $R2 $R2 + 1
    ClearErrors
    WriteRegStr HKLM $R0 "$R2" $R1
    WriteRegDWORD HKLM $R0 "Count" $R2
    ${If} ${Errors}
        !insertmacro Fail 2 "The record of $R1 could not be written."
    ${EndIf}
    Pop $R2
    Pop $R0
    Pop $R1
FunctionEnd

; (key, count before the run on the stack) Removes the records the run
; appended and puts the count back as it was.
Function TruncateRecords
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    ReadRegDWORD $R2 HKLM $R0 "Count"
    ${If} $R1 == "none"
        ${DoWhile} $R2 > 0
            DeleteRegValue HKLM $R0 "$R2"
            IntOp $R2 $R2 - 1
        ${Loop}
        DeleteRegValue HKLM $R0 "Count"
        DeleteRegKey /ifempty HKLM $R0
    ${Else}
        ${DoWhile} $R2 > $R1
            DeleteRegValue HKLM $R0 "$R2"
            IntOp $R2 $R2 - 1
        ${Loop}
        WriteRegDWORD HKLM $R0 "Count" $R1
    ${EndIf}
    Pop $R2
    Pop $R0
    Pop $R1
FunctionEnd

; (path on the stack) Makes a folder with every missing parent, each
; recorded (folder records, in the order made) before it is made. Stops the
; installation when one cannot be made.
Function MakeFolder
    Exch $R0
    Push $R1
    Push $R2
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
        Push "${FOLDERS_KEY}"
        Push $R1
        Call AppendRecord
        ClearErrors
        CreateDirectory $R1
        ${If} ${Errors}
        ${OrIfNot} ${FileExists} "$R1\*.*"
            !insertmacro Fail 2 "The folder $R1 could not be made."
        ${EndIf}
        !insertmacro Log "Made the folder $R1"
        Pop $R1
        IntOp $R2 $R2 - 1
    ${Loop}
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
    ${If} ${FileExists} "$R0\*.*"
        Push "${FOLDERS_KEY}"
        Push $R0
        Call AppendRecord
    ${EndIf}
    Pop $R0
FunctionEnd

!macro AdoptStep DIR
    Push "${DIR}"
    Call AdoptFolder
!macroend

; (folder on the stack) Checks our VST 2.4 module in a folder recorded
; before, unless it is the folder being installed into.
Function CheckRecordedCopy
    Exch $R0
    Push $R1
    !insertmacro SameFileCall "" "$R0" "$INSTDIR" $R1
    ${If} $R1 = 0
        Push "$R0\${VST2_NAME}"
        Call CheckFile
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; (path on the stack) Deletes a file of ours by name; one that cannot be
; deleted now is deleted when Windows restarts, and the log says so.
Function RemoveOrAtRestart
    Exch $R0
    Push $R1
    ${If} ${FileExists} $R0
        ClearErrors
        Delete $R0
        ${If} ${FileExists} $R0
            System::Call 'kernel32::MoveFileExW(w R0, p 0, i 4) i.R1'
            ${If} $R1 <> 0
                !insertmacro Log "$R0 is in use; Windows removes it when it restarts."
            ${Else}
                !insertmacro Log "$R0 could not be removed."
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; (source, destination on the stack) Copies a file's bytes over another,
; whose name and handles stay: the way to replace a file that a reader holds
; open while letting others write, and that therefore cannot be renamed.
; Pushes "" or the Windows error code.
Function CopyBytes
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    StrCpy $R6 ""
    System::Call 'kernel32::CreateFileW(w R0, i 0x80000000, i 7, p 0, i 3, i 0x80, p 0) p.R2 ?e'
    Pop $R6
    ${If} $R2 P<> -1
        StrCpy $R6 ""
        System::Call 'kernel32::CreateFileW(w R1, i 0x40000000, i 7, p 0, i 4, i 0x80, p 0) p.R3 ?e'
        Pop $R6
        ${If} $R3 P<> -1
            StrCpy $R6 ""
            System::Alloc 65536
            Pop $R4
            ${Do}
                System::Call 'kernel32::ReadFile(p R2, p R4, i 65536, *i 0 R5, p 0) i.R0 ?e'
                Pop $R6
                ${If} $R0 = 0
                    ${Break}
                ${EndIf}
                StrCpy $R6 ""
                ${If} $R5 = 0
                    ${Break}
                ${EndIf}
                System::Call 'kernel32::WriteFile(p R3, p R4, i R5, *i 0 R0, p 0) i.R5 ?e'
                Pop $R6
                ${If} $R5 = 0
                    ${Break}
                ${EndIf}
                StrCpy $R6 ""
            ${Loop}
            ${If} $R6 == ""
                System::Call 'kernel32::SetEndOfFile(p R3) i.R5 ?e'
                Pop $R6
                ${If} $R5 <> 0
                    StrCpy $R6 ""
                ${EndIf}
            ${EndIf}
            System::Free $R4
            System::Call 'kernel32::CloseHandle(p R3)'
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p R2)'
    ${EndIf}
    StrCpy $R0 $R6
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Exch
    Pop $R1
    Exch $R0
FunctionEnd

; (from, to on the stack) Renames a file (MoveFileExW, no replacing); pushes
; "" or the Windows error code.
Function Rename
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    System::Call 'kernel32::MoveFileExW(w R0, w R1, i 0) i.R2 ?e'
    Pop $R0
    ${If} $R2 <> 0
        StrCpy $R0 ""
    ${EndIf}
    Pop $R2
    Exch
    Pop $R1
    Exch $R0
FunctionEnd

!macro RenameCall FROM TO OUT
    Push "${FROM}"
    Push "${TO}"
    Call Rename
    Pop ${OUT}
!macroend

; (path on the stack) Clears what an installation that was stopped before
; may have left under our names beside a file.
Function RemoveStale
    Exch $R0
    Push "$R0${STAGED}"
    Call RemoveOrAtRestart
    Push "$R0${ASIDE}"
    Call RemoveOrAtRestart
    Push "$R0${KEPT}"
    Call RemoveOrAtRestart
    Pop $R0
FunctionEnd

; (folder on the stack) The same for our module in a recorded folder.
Function RemoveStaleInRecordedCopy
    Exch $R0
    Push "$R0\${VST2_NAME}"
    Call RemoveStale
    Pop $R0
FunctionEnd

; (path on the stack) Logs the programs the Restart Manager names as holding
; the file.
Function LogWhoHolds
    Exch $R0
    StrCpy $RmSession ""
    Push $R0
    Call AskWhoHolds
    Call EndAskingWhoHolds
    ${If} $Holders != ""
        !insertmacro Log "Held by: $Holders"
    ${EndIf}
    Pop $R0
FunctionEnd

!macro FailInUse PATH CODE
    Push "${PATH}"
    Call LogWhoHolds
    !insertmacro Fail 3 "In use (Windows error ${CODE}): ${PATH}"
!macroend

; (path on the stack) Moves the file there aside and the staged file into
; its place. Stops the installation when either cannot be done, or when the
; file set aside turns out to be in use (a host loaded it after the check:
; a loaded module can be renamed, not written).
Function PutInPlace
    Exch $R0
    Push $R1
    Push $R2
    StrCpy $R2 "rename"
    ${If} ${FileExists} "$R0\*.*"
        !insertmacro Fail 2 "$R0 is a folder, not a file of ours: nothing is put there."
    ${ElseIf} ${FileExists} $R0
        !insertmacro RenameCall "$R0" "$R0${ASIDE}" $R1
        ${If} $R1 = 32
            ; Open without delete sharing: held, or only read by a program
            ; that lets others write it.
            Push $R0
            Call Probe
            Pop $R1
            ${If} $R1 == ""
                StrCpy $R2 "copy"
            ${EndIf}
        ${ElseIf} $R1 == ""
            ; Loaded after the check: a loaded module can be renamed, not
            ; written.
            Push "$R0${ASIDE}"
            Call Probe
            Pop $R1
        ${EndIf}
        ${If} $R1 = 32
        ${OrIf} $R1 = 33
            !insertmacro FailInUse "$R0" $R1
        ${EndIf}
        ${If} $R1 != ""
            Push $R1
            Call ErrorText
            Pop $R1
            !insertmacro Fail 2 "$R0 could not be set aside ($R1)."
        ${EndIf}
    ${EndIf}
    ${If} $R2 == "copy"
        ; Its bytes kept aside first, so that they can be put back.
        Push $R0
        Push "$R0${KEPT}"
        Call CopyBytes
        Pop $R1
        ${If} $R1 == ""
            System::Call 'kernel32::SetFileAttributesW(w R0, i 0x80)'
            Push "$R0${STAGED}"
            Push $R0
            Call CopyBytes
            Pop $R1
        ${EndIf}
        ${If} $R1 != ""
            Push $R1
            Call ErrorText
            Pop $R1
            !insertmacro Fail 2 "$R0 could not be written ($R1)."
        ${EndIf}
        Delete "$R0${STAGED}"
        !insertmacro Log "Installed $R0 (written in place: another program has it open for reading)"
    ${Else}
        !insertmacro RenameCall "$R0${STAGED}" "$R0" $R1
        ${If} $R1 != ""
            Push $R1
            Call ErrorText
            Pop $R1
            !insertmacro Fail 2 "$R0 could not be put in place ($R1)."
        ${EndIf}
        !insertmacro Log "Installed $R0"
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; (folder on the stack) Sets our module in a folder recorded before aside,
; unless that folder is the one installed into, or the module there is the
; file just installed (one file under two names). Stops the installation
; when it cannot be, or when it is in use.
Function SetRecordedCopyAside
    Exch $R0
    Push $R1
    !insertmacro SameFileCall "" "$R0" "$INSTDIR" $R1
    ${If} $R1 = 0
    ${AndIf} ${FileExists} "$R0\${VST2_NAME}"
        !insertmacro SameFileCall "" "$R0\${VST2_NAME}" "$INSTDIR\${VST2_NAME}" $R1
        ${If} $R1 = 0
            !insertmacro RenameCall "$R0\${VST2_NAME}" "$R0\${VST2_NAME}${ASIDE}" $R1
            ${If} $R1 == ""
                Push "$R0\${VST2_NAME}${ASIDE}"
                Call Probe
                Pop $R1
            ${EndIf}
            ${If} $R1 = 32
            ${OrIf} $R1 = 33
                !insertmacro FailInUse "$R0\${VST2_NAME}" $R1
            ${ElseIf} $R1 != ""
                Push $R1
                Call ErrorText
                Pop $R1
                !insertmacro Fail 2 "$R0\${VST2_NAME} of the installation before could not be removed ($R1)."
            ${EndIf}
            !insertmacro Log "Set aside $R0\${VST2_NAME} of the installation before"
        ${EndIf}
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; (path on the stack) Undoes what this run did to one file: the file before
; goes back into its place (by rename, or its bytes written back), and the
; staged or new file goes.
Function PutBack
    Exch $R0
    Push $R1
    ${If} ${FileExists} "$R0${KEPT}"
        Push "$R0${KEPT}"
        Push $R0
        Call CopyBytes
        Pop $R1
        ${If} $R1 == ""
            Delete "$R0${KEPT}"
        ${Else}
            !insertmacro Log "$R0 could not be written back (Windows error $R1); its bytes before are in $R0${KEPT}."
        ${EndIf}
    ${ElseIf} $Phase != "staging"
        ${IfNot} ${FileExists} "$R0${STAGED}"
        ${AndIf} ${FileExists} $R0
            ; Put in place by this run: taken out again.
            !insertmacro RenameCall "$R0" "$R0${STAGED}" $R1
            ${If} $R1 != ""
                !insertmacro Log "$R0 could not be taken back (Windows error $R1)."
            ${EndIf}
        ${EndIf}
        ${If} ${FileExists} "$R0${ASIDE}"
        ${AndIfNot} ${FileExists} $R0
            !insertmacro RenameCall "$R0${ASIDE}" "$R0" $R1
            ${If} $R1 != ""
                !insertmacro Log "$R0 could not be put back (Windows error $R1); it is in $R0${ASIDE}."
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Push "$R0${STAGED}"
    Call RemoveOrAtRestart
    Pop $R1
    Pop $R0
FunctionEnd

; (folder on the stack) Puts our module in a recorded folder back when this
; run set it aside.
Function PutRecordedCopyBack
    Exch $R0
    Push $R1
    ${If} ${FileExists} "$R0\${VST2_NAME}${ASIDE}"
    ${AndIfNot} ${FileExists} "$R0\${VST2_NAME}"
        !insertmacro RenameCall "$R0\${VST2_NAME}${ASIDE}" "$R0\${VST2_NAME}" $R1
        ${If} $R1 != ""
            !insertmacro Log "$R0\${VST2_NAME} could not be put back (Windows error $R1)."
        ${EndIf}
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; (folder on the stack) Removes our module set aside in a recorded folder.
Function RemoveRecordedCopyAside
    Exch $R0
    Push "$R0\${VST2_NAME}${ASIDE}"
    Call RemoveOrAtRestart
    Pop $R0
FunctionEnd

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

!macro RemoveStaleStep KIND DIR NAME SOURCE
    Push "${DIR}\${NAME}"
    Call RemoveStale
    !if "${KIND}" == "vst2"
        GetFunctionAddress $R9 RemoveStaleInRecordedCopy
        Push $R9
        Call ForEachRecordedVst2Folder
    !endif
!macroend

; Unpacks a file under its staging name, its folders made (and recorded)
; first.
!macro StageStep KIND DIR NAME SOURCE
    Push "${DIR}"
    Call MakeFolder
    SetOutPath "${DIR}"
    ClearErrors
    !if "${KIND}" == "uninstaller"
        WriteUninstaller "${DIR}\${NAME}${STAGED}"
    !else
        File "/oname=${NAME}${STAGED}" "${SOURCE}"
    !endif
    ${If} ${Errors}
        !insertmacro Fail 2 "${DIR}\${NAME} could not be written (as ${NAME}${STAGED})."
    ${EndIf}
!macroend

!macro MoveStep KIND DIR NAME SOURCE
    Push "${DIR}\${NAME}"
    Call PutInPlace
    !if "${KIND}" == "vst2"
        ; A host that scans a folder chosen before would otherwise keep
        ; finding the older module there.
        GetFunctionAddress $R9 SetRecordedCopyAside
        Push $R9
        Call ForEachRecordedVst2Folder
    !endif
!macroend

!macro PutBackStep KIND DIR NAME SOURCE
    Push "${DIR}\${NAME}"
    Call PutBack
    !if "${KIND}" == "vst2"
        GetFunctionAddress $R9 PutRecordedCopyBack
        Push $R9
        Call ForEachRecordedVst2Folder
    !endif
!macroend

!macro RemoveAsideStep KIND DIR NAME SOURCE
    Push "${DIR}\${NAME}${ASIDE}"
    Call RemoveOrAtRestart
    Push "${DIR}\${NAME}${KEPT}"
    Call RemoveOrAtRestart
    !if "${KIND}" == "vst2"
        GetFunctionAddress $R9 RemoveRecordedCopyAside
        Push $R9
        Call ForEachRecordedVst2Folder
    !endif
!macroend

!macro SizeStep KIND DIR NAME SOURCE
    Push "${DIR}\${NAME}"
    Call AddFileSize
!macroend

; The records as they are before anything is changed.
Function RememberRecords
    Push "${FOLDERS_KEY}"
    Call RecordCount
    Pop $FoldersAtStart
    Push "${VST2_KEY}"
    Call RecordCount
    Pop $CopiesAtStart
    StrCpy $SettingsKeyWas 1
    ${If} HKLM RegKeyIsEmpty "${SETTINGS_KEY}"
        StrCpy $SettingsKeyWas 0
    ${EndIf}
    StrCpy $MakerKeyWas 1
    ${If} HKLM RegKeyIsEmpty "${MAKER_KEY}"
        StrCpy $MakerKeyWas 0
    ${EndIf}
    !insertmacro ForEachUninstallValue RememberValue
    StrCpy $UninstallKeyWas 1
    ${If} $WasUninstallString == "<none>"
        StrCpy $UninstallKeyWas 0
    ${EndIf}
    ; An installation by an installer that kept no folder records (1.1.0's
    ; first).
    StrCpy $Legacy 0
    ${If} $FoldersAtStart == "none"
    ${AndIf} $UninstallKeyWas = 1
        StrCpy $Legacy 1
    ${EndIf}
    ReadRegStr $WasVst2Folder HKLM "${SETTINGS_KEY}" "VST2Folder"
FunctionEnd

; Records first: the VST 2.4 folder being installed into (and the one
; recorded before, which older installations kept only as "VST2Folder") is
; in the list before a module is written there.
Function RecordVst2Folders
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    StrCpy $R3 0
    ${If} $WasVst2Folder == ""
        StrCpy $R3 1
    ${EndIf}
    StrCpy $R0 0
    ReadRegDWORD $R1 HKLM "${VST2_KEY}" "Count"
    ${DoWhile} $R1 > 0
        ReadRegStr $R2 HKLM "${VST2_KEY}" "$R1"
        ${If} $R2 == $INSTDIR
            StrCpy $R0 1
        ${EndIf}
        ${If} $R2 == $WasVst2Folder
            StrCpy $R3 1
        ${EndIf}
        IntOp $R1 $R1 - 1
    ${Loop}
    ${If} $R3 = 0
    ${AndIf} $WasVst2Folder != $INSTDIR
        Push "${VST2_KEY}"
        Push $WasVst2Folder
        Call AppendRecord
    ${EndIf}
    ${If} $R0 = 0
        Push "${VST2_KEY}"
        Push $INSTDIR
        Call AppendRecord
    ${EndIf}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; After a successful installation, the list keeps the folders that still
; hold our module (the one installed into, under each of its names) and the
; ones that cannot be reached now; the others, emptied, go.
Function TrimVst2Folders
    Push $R0
    Push $R1
    Push $R2
    ReadRegDWORD $R1 HKLM "${VST2_KEY}" "Count"
    ${DoWhile} $R1 > 0
        ClearErrors
        ReadRegStr $R2 HKLM "${VST2_KEY}" "$R1"
        ${IfNot} ${Errors}
            !insertmacro SameFileCall "" "$R2" "$INSTDIR" $R0
            ${If} $R0 = 0
            ${AndIf} ${FileExists} "$R2\*.*"
            ${AndIfNot} ${FileExists} "$R2\${VST2_NAME}"
                DeleteRegValue HKLM "${VST2_KEY}" "$R1"
            ${EndIf}
        ${EndIf}
        IntOp $R1 $R1 - 1
    ${Loop}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; Undoes the run: every file back as it was, the staged ones removed, the
; folders this run made removed (deepest first) and every record as before.
Function Undo
    Push $R1
    Push $R2
    Push $R9
    !insertmacro Log "Undoing this run: the installation before is put back."
    ; No folder is held as the current one.
    SetOutPath $TEMP
    !insertmacro ForEachInstalledFile PutBackStep
    ${If} $FoldersAtStart == "none"
        StrCpy $R2 0
    ${Else}
        StrCpy $R2 $FoldersAtStart
    ${EndIf}
    ReadRegDWORD $R1 HKLM "${FOLDERS_KEY}" "Count"
    ${DoWhile} $R1 > $R2
        ReadRegStr $R9 HKLM "${FOLDERS_KEY}" "$R1"
        ${If} $R9 != ""
        ${AndIf} ${FileExists} "$R9\*.*"
            RMDir $R9
            ${If} ${FileExists} "$R9\*.*"
                !insertmacro Log "The folder $R9 that this run made is not empty and stays."
            ${EndIf}
        ${EndIf}
        IntOp $R1 $R1 - 1
    ${Loop}
    Push "${FOLDERS_KEY}"
    Push $FoldersAtStart
    Call TruncateRecords
    Push "${VST2_KEY}"
    Push $CopiesAtStart
    Call TruncateRecords
    ${If} $Phase == "records"
        ${If} $WasVst2Folder == ""
            DeleteRegValue HKLM "${SETTINGS_KEY}" "VST2Folder"
        ${Else}
            WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" $WasVst2Folder
        ${EndIf}
        ${If} $UninstallKeyWas = 0
            DeleteRegKey HKLM "${UNINSTALL_KEY}"
        ${Else}
            !insertmacro ForEachUninstallValue PutValueBack
        ${EndIf}
    ${EndIf}
    ${If} $SettingsKeyWas = 0
        DeleteRegKey HKLM "${SETTINGS_KEY}"
    ${EndIf}
    ${If} $MakerKeyWas = 0
        DeleteRegKey /ifempty HKLM "${MAKER_KEY}"
    ${EndIf}
    Pop $R9
    Pop $R2
    Pop $R1
FunctionEnd

Function .onInstFailed
    ${If} $Phase == "staging"
    ${OrIf} $Phase == "moving"
    ${OrIf} $Phase == "records"
        Call Undo
    ${EndIf}
    GetErrorLevel $R0
    ${If} $R0 = 3
        !insertmacro Log "Nothing was changed: close the program that holds the files above, then run this again."
    ${Else}
        !insertmacro Log "The installation stopped: see the lines above. The installation before is as it was."
    ${EndIf}
    !insertmacro CloseLog
FunctionEnd

Section "Install"
    SetShellVarContext all
    !insertmacro OpenLog "Setup"
    !insertmacro Log "${PRODUCT_NAME} ${VERSION} Setup, VST 2.4 folder $INSTDIR"
    StrCpy $Phase ""
    Call RememberRecords
    Call WaitUntilNothingIsInUse

    ; From here every change is undone when the run stops (.onInstFailed).
    StrCpy $Phase "staging"
    !insertmacro ForEachInstalledFile RemoveStaleStep
    Call RecordVst2Folders
    !insertmacro ForEachInstalledFile StageStep

    ; Unpacking takes a while, in which a host may have loaded a module.
    Call WaitUntilNothingIsInUse
!ifdef TEST_SEAM
    ; Only in the tests' build of this installer: the command line in
    ; seam.txt beside it runs here, where a host could load a module or open
    ; a file after the last check (the shipped installer has no such step).
    ${If} ${FileExists} "$EXEDIR\seam.txt"
        FileOpen $R0 "$EXEDIR\seam.txt" r
        FileRead $R0 $R1
        FileClose $R0
        ExecWait $R1
    ${EndIf}
!endif

    StrCpy $Phase "moving"
    !insertmacro ForEachInstalledFile MoveStep

    StrCpy $Phase "records"
    StrCpy $Size 0
    !insertmacro ForEachInstalledFile SizeStep
    IntOp $Size $Size + 1023
    IntOp $Size $Size / 1024
    ClearErrors
    WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$INSTDIR"
    !insertmacro ForEachUninstallValue WriteValue
    ${If} ${Errors}
        !insertmacro Fail 2 "The records in the registry could not be written."
    ${EndIf}

    ; Complete: what the installation before consisted of goes.
    StrCpy $Phase "done"
    SetOutPath $TEMP
    !insertmacro ForEachInstalledFile RemoveAsideStep
    Call TrimVst2Folders
    ; The folders named after the plug-in, of an installation that kept no
    ; records, are taken as made by it, as its uninstaller took them; the
    ; shared ones (VST3, the maker's, the VST 2.4 folder) may have been there
    ; before it, and are left.
    ${If} $Legacy = 1
        !insertmacro ForEachOwnFolder AdoptStep
        !insertmacro Log "Took the folders of the installation before, named after ${PRODUCT}, as made by it."
    ${EndIf}
    ; Folders made by an installation before that are empty now (the VST
    ; 2.4 folder chosen before) go, and the records of folders no longer
    ; there.
    !insertmacro TidyFolderRecords "" 1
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
    GetErrorLevel $R0
    ${If} $R0 = 3
        !insertmacro Log "Nothing was changed: close the program that holds the files above, then run this again."
    ${Else}
        !insertmacro Log "The uninstallation stopped: see the lines above."
    ${EndIf}
    !insertmacro CloseLog
FunctionEnd

!insertmacro WaitUntilNothingIsInUse "un."

; (folder on the stack) Checks our module in a recorded folder.
Function un.CheckRecordedCopyAlways
    Exch $R0
    Push "$R0\${VST2_NAME}"
    Call un.CheckFile
    Pop $R0
FunctionEnd

!macro RemoveLeftover PATH
    ${If} ${FileExists} "${PATH}"
        Delete /REBOOTOK "${PATH}"
    ${EndIf}
!macroend

; (path on the stack) What an installation that stopped may have left
; beside a file under our names goes (at the next restart when it cannot go
; now).
Function un.RemoveLeftovers
    Exch $R0
    !insertmacro RemoveLeftover "$R0${STAGED}"
    !insertmacro RemoveLeftover "$R0${ASIDE}"
    !insertmacro RemoveLeftover "$R0${KEPT}"
    Pop $R0
FunctionEnd

; (path on the stack) Removes a file (a read-only one too), and what is left
; beside it; one that cannot be removed is logged with the reason and sets
; $Failed.
Function un.RemoveFile
    Exch $R0
    Push $R1
    ${If} ${FileExists} $R0
        ; Delete clears the read-only attribute first.
        Delete $R0
        ${If} ${FileExists} $R0
            StrCpy $Failed 1
            System::Call 'kernel32::DeleteFileW(w R0) i.R1 ?e'
            Pop $R1
            Push $R1
            Call un.ErrorText
            Pop $R1
            !insertmacro Log "$R0 could not be removed ($R1)."
        ${EndIf}
    ${EndIf}
    Push $R0
    Call un.RemoveLeftovers
    Pop $R1
    Pop $R0
FunctionEnd

; (folder on the stack) Removes our module from a recorded folder.
Function un.RemoveRecordedCopy
    Exch $R0
    Push "$R0\${VST2_NAME}"
    Call un.RemoveFile
    Pop $R0
FunctionEnd

!macro RemoveStep KIND DIR NAME SOURCE
    !if "${KIND}" == "vst2"
        GetFunctionAddress $R9 un.RemoveRecordedCopy
        Push $R9
        Call un.ForEachRecordedVst2Folder
    !else if "${KIND}" == "uninstaller"
        ; The uninstaller goes last, once everything else is gone.
        Push "${DIR}\${NAME}"
        Call un.RemoveLeftovers
    !else
        Push "${DIR}\${NAME}"
        Call un.RemoveFile
    !endif
!macroend

; The uninstaller's own file, when it runs from it: a running program cannot
; be deleted, but it can be renamed, so it is moved into the temporary
; folder, from where Windows removes it at the next restart, and its folder
; can go. Where the temporary folder is on another volume, the file and its
; folder are removed at the next restart instead.
;
; The rename needs every handle on the file to allow deleting, and the
; program itself (NSIS's, as any NSIS program) keeps one open on its own
; file that does not, to read its data. Nothing is read from it any more
; once the removal is done (the plug-in it uses is unpacked, its texts are
; loaded), so that handle is closed first: the one open handle of the
; process whose file is this program's file, found among the process's
; handles by its identity.
Function un.RemoveOwnFile
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $EXEPATH
    Call un.Identity
    Pop $R3
    ${If} $R3 != ""
        ; Handle values are multiples of 4; the program's own come first.
        StrCpy $R1 4
        ${DoWhile} $R1 < 16384
            System::Call 'kernel32::GetFileType(p R1) i.R2'
            ${If} $R2 = 1
                Push $R1
                Call un.IdentityOfHandle
                Pop $R2
                ${If} $R2 == $R3
                    System::Call 'kernel32::CloseHandle(p R1)'
                ${EndIf}
            ${EndIf}
            IntOp $R1 $R1 + 4
        ${Loop}
    ${EndIf}
    StrCpy $R2 "${PROGRAM_FOLDER}\${UNINSTALLER}"
    GetTempFileName $R0
    System::Call 'kernel32::MoveFileExW(w R2, w R0, i 1) i.R1 ?e'
    Pop $R2
    ${If} $R1 <> 0
        System::Call 'kernel32::MoveFileExW(w R0, p 0, i 4)'
        !insertmacro Log "Moved the uninstaller out of ${PROGRAM_FOLDER}, to $R0, which Windows removes when it restarts."
    ${Else}
        Delete $R0
        StrCpy $R0 "${PROGRAM_FOLDER}\${UNINSTALLER}"
        System::Call 'kernel32::MoveFileExW(w R0, p 0, i 4)'
        StrCpy $R0 "${PROGRAM_FOLDER}"
        System::Call 'kernel32::MoveFileExW(w R0, p 0, i 4)'
        Push $R2
        Call un.ErrorText
        Pop $R2
        !insertmacro Log "The uninstaller could not be moved out of its folder ($R2); Windows removes it and ${PROGRAM_FOLDER} when it restarts."
    ${EndIf}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    !insertmacro OpenLog "Uninstall"
    !insertmacro Log "${PRODUCT_NAME} ${VERSION} Uninstall"
    !insertmacro SameFileCall "un." "$EXEPATH" "${PROGRAM_FOLDER}\${UNINSTALLER}" $InPlace
    Call un.WaitUntilNothingIsInUse

    StrCpy $Failed 0
    !insertmacro ForEachInstalledFile RemoveStep
    ${If} $Failed != 0
        ; Hosts still find what is left, so the uninstaller and its records
        ; stay for the next try.
        !insertmacro Log "Not everything could be removed; the uninstaller and its records stay: run it again when nothing holds the files."
        !insertmacro CloseLog
        SetErrorLevel 4
        Abort
    ${EndIf}
    ${If} $InPlace = 1
        Call un.RemoveOwnFile
    ${Else}
        Push "${PROGRAM_FOLDER}\${UNINSTALLER}"
        Call un.RemoveFile
    ${EndIf}

    ; Exactly the folders the installations made, deepest first, each only
    ; when it is empty.
    SetOutPath $TEMP
    !insertmacro TidyFolderRecords "un." 1

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${FOLDERS_KEY}"
    DeleteRegKey HKLM "${VST2_KEY}"
    DeleteRegValue HKLM "${SETTINGS_KEY}" "VST2Folder"
    DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "${MAKER_KEY}"
    !insertmacro Log "Done: ${PRODUCT_NAME} is removed."
    !insertmacro CloseLog
SectionEnd
