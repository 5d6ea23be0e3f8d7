; Sarvel demo: the installer of a small note-taking tool.
; The pre-compile and post-compile actions run Linux programs (/bin/echo, /bin/sh):
; the program runner starts them directly and puts what they print into the build log.

#define MyAppName "Demo Notes"
#define MyAppVersion "1.2.0"
#define MyAppPublisher "Sarvel Demo"
#define MyAppExeName "DemoNotes.exe"

[Setup]
AppId={{6C4B7E2A-3F1D-4C55-9B0E-2A7D5E1F8C34}
AppName={#MyAppName}
AppVersion={#MyAppVersion}
AppPublisher={#MyAppPublisher}
AppVerName={#MyAppName} {#MyAppVersion}
DefaultDirName={pf}\{#MyAppName}
DefaultGroupName={#MyAppName}
AllowNoIcons=yes
LicenseFile=files\docs\License.txt
InfoBeforeFile=files\docs\Readme.txt
OutputDir=Output
OutputBaseFilename=DemoNotesSetup
Compression=lzma
SolidCompression=yes

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"

[Types]
Name: "full"; Description: "Full installation"
Name: "compact"; Description: "Compact installation"
Name: "custom"; Description: "Custom installation"; Flags: iscustom

[Components]
Name: "main"; Description: "Program files"; Types: full compact custom; Flags: fixed
Name: "help"; Description: "Help and samples"; Types: full

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"; Flags: unchecked

[Dirs]
Name: "{app}\notes"
Name: "{app}\samples"; Components: help

[Files]
Source: "files\DemoNotes.exe"; DestDir: "{app}"; Flags: ignoreversion; Components: main
Source: "files\DemoNotes.ini"; DestDir: "{app}"; Flags: onlyifdoesntexist; Components: main
Source: "files\docs\Readme.txt"; DestDir: "{app}"; Flags: isreadme; Components: main
Source: "files\docs\License.txt"; DestDir: "{app}"; Components: main
Source: "files\samples\*.txt"; DestDir: "{app}\samples"; Flags: recursesubdirs; Components: help

[Icons]
Name: "{group}\{#MyAppName}"; Filename: "{app}\{#MyAppExeName}"; WorkingDir: "{app}"
Name: "{group}\Readme"; Filename: "{app}\Readme.txt"
Name: "{group}\{cm:UninstallProgram,{#MyAppName}}"; Filename: "{uninstallexe}"
Name: "{commondesktop}\{#MyAppName}"; Filename: "{app}\{#MyAppExeName}"; Tasks: desktopicon

[INI]
Filename: "{app}\DemoNotes.ini"; Section: "Settings"; Key: "NotesFolder"; String: "{app}\notes"

[Registry]
Root: HKCU; Subkey: "Software\Sarvel Demo\Demo Notes"; Flags: uninsdeletekeyifempty
Root: HKCU; Subkey: "Software\Sarvel Demo\Demo Notes"; ValueType: string; ValueName: "InstallPath"; ValueData: "{app}"; Flags: uninsdeletekey

[CustomMessages]
LaunchProgram=Launch %1 now

[Run]
Filename: "{app}\{#MyAppExeName}"; Description: "{cm:LaunchProgram,{#MyAppName}}"; Flags: nowait postinstall skipifsilent

[UninstallDelete]
Type: filesandordirs; Name: "{app}\notes"

[Sarvel_Settings]
LogFile=Output\build.log
LogFileOverwrite=false

[Sarvel_PreCompile]
Name: "/bin/echo"; Parameters: "Building {#MyAppName} {#MyAppVersion} ..."
Name: "/bin/sh"; Parameters: "-c 'test -f \'{#SourcePath}/files/DemoNotes.exe\' && echo Sources found'"; Flags: AbortOnError

[Sarvel_PostCompile]
Name: "/bin/echo"; Parameters: "Build of {#MyAppName} finished."

[Code]
function IsNotesFolderKept(): Boolean;
begin
  Result := DirExists(ExpandConstant('{app}\notes'));
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usPostUninstall then
    if IsNotesFolderKept() then
      MsgBox('Your notes were kept in ' + ExpandConstant('{app}\notes') + '.', mbInformation, MB_OK);
end;
