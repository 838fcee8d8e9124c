; The Windows installer: Dramlet with the DLLs and plugins it needs, a Start
; menu entry for every user, an uninstaller, and the entry in "Apps" that runs it,
; in English, German or French, chosen when it starts.
; makensis -DSRCDIR=deployed-folder -DFILES=files.nsh -DOUTFILE=dramlet-setup.exe -DVERSION=x.y -DICON=dramlet.ico \
;   -DCOPYRIGHT="Copyright (c) YEAR HOLDER" dramlet.nsi
; FILES lists the installed files and folders for the uninstaller (Delete and RMDir lines).
; Silent use: dramlet-setup.exe /S [/D=C:\folder]; uninstall.exe /S, which keeps
; the scores and settings.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dramlet"
; Where the program keeps the player's scores and settings (session/SettingsStore.cpp).
!define SETTINGS_KEY "Checkers.ini"

Name "Dramlet"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Dramlet"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The language chosen is kept with the Uninstall entry: the uninstaller speaks
; it, and a later installer offers it first.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
; The language dialog comes before a language is chosen: it speaks all three.
!define MUI_LANGDLL_WINDOWTITLE "Dramlet"
!define MUI_LANGDLL_INFO "Please select a language.$\r$\nBitte wählen Sie eine Sprache.$\r$\nVeuillez choisir une langue."
!define MUI_LANGDLL_ALLLANGUAGES

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one used where the system's language is none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString ShortcutComment ${LANG_ENGLISH} "Play checkers with a friend over the network and chat"
LangString ShortcutComment ${LANG_GERMAN} "Mit einem Freund über das Netzwerk Dame spielen und chatten"
LangString ShortcutComment ${LANG_FRENCH} "Jouer aux dames avec un ami en réseau et discuter"
LangString KeepSettings ${LANG_ENGLISH} "Keep your Dramlet scores and settings?$\r$\n$\r$\nThey are kept in the registry under HKEY_CURRENT_USER\${SETTINGS_KEY}. Choose No to remove them as well."
LangString KeepSettings ${LANG_GERMAN} "Ihre Punktestände und Einstellungen von Dramlet behalten?$\r$\n$\r$\nSie liegen in der Registrierung unter HKEY_CURRENT_USER\${SETTINGS_KEY}. Wählen Sie Nein, um sie ebenfalls zu entfernen."
LangString KeepSettings ${LANG_FRENCH} "Conserver vos scores et vos réglages de Dramlet ?$\r$\n$\r$\nIls se trouvent dans le registre sous HKEY_CURRENT_USER\${SETTINGS_KEY}. Choisissez Non pour les supprimer aussi."

VIProductVersion "${VERSION}.0.0"
!macro VERSION_STRINGS LANG DESCRIPTION
  VIAddVersionKey /LANG=${LANG} "ProductName" "Dramlet"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "The Dramlet team"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" "${COPYRIGHT}"
!macroend
!insertmacro VERSION_STRINGS ${LANG_ENGLISH} "Dramlet installer"
!insertmacro VERSION_STRINGS ${LANG_GERMAN} "Dramlet-Installationsprogramm"
!insertmacro VERSION_STRINGS ${LANG_FRENCH} "Programme d'installation de Dramlet"

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Dramlet"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SRCDIR}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Dramlet.lnk" "$INSTDIR\dramlet.exe" "" "$INSTDIR\dramlet.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Dramlet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Dramlet team"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dramlet.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; What "Apps" shows as the size: the installed folder, in KB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The uninstaller removes what the installer put there, and the folder if it is then
; empty. The player's scores and settings go only when they say so; a silent
; uninstall keeps them. That is settled first, before anything is removed.
Section "Uninstall"
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON1 "$(KeepSettings)" /SD IDYES IDYES keep
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  keep:
  SetShellVarContext all
  Delete "$SMPROGRAMS\Dramlet.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
