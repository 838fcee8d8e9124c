; The Windows installer: Dramlet with the DLLs and plugins it needs, a Start
; menu entry for every user, an uninstaller, and the entry in "Apps" that runs it.
; makensis -DSRCDIR=deployed-folder -DFILES=files.nsh -DOUTFILE=dramlet-setup.exe -DVERSION=x.y dramlet.nsi
; FILES lists the installed files and folders for the uninstaller (Delete and RMDir lines).
; Silent use: dramlet-setup.exe /S [/D=C:\folder]; uninstall.exe /S.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dramlet"

Name "Dramlet"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Dramlet"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Dramlet"
VIAddVersionKey "FileDescription" "Dramlet installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Dramlet team"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Dramlet"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SRCDIR}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Dramlet.lnk" "$INSTDIR\dramlet.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Dramlet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Dramlet team"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dramlet.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller removes what the installer put there, and the folder if it is then
; empty. The player's scores and settings are theirs: it leaves them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Dramlet.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
