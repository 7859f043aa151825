# Resources that the program carries inside itself: what it needs before the suite's
# language and graphics modules are found.

string 17300 "Zintro_"
string 62000 "Zintro"
string 62002 "Some of the application resources could not be located. Please reinstall the application."
string 62100 "Uninstalling of Kavex Orbisk has removed some of the components that are also used by Zintro.\n\nTo solve this problem and continue using Zintro, you should reinstall Kavex Orbisk, or you can uninstall Zintro to remove it entirely.\n\nWhat do you want to do?"
string 62101 "Uninstall Zintro"
string 62102 "Download Orbisk"
string 62103 "Warning"
# Where the suite can be downloaded; change it here for another distribution.
string 62105 "https://download.kavex.example/orbisk/"
string 62107 "Unable to start the uninstallation, could not open the uninstallation file."
# The modules-missing dialog shows before the language module is loaded.
string 61262 "Cancel"

dialog 310 0 0 280 112 "Warning"
  font "Sans Serif" 9
  control 311 STATIC "" 10 10 260 68
  control 312 BUTTON "" 10 88 84 16
  control 313 BUTTON "" 100 88 84 16
  control 2 BUTTON "" 206 88 64 16
end

# Shown while a message is written into the phone: the animation plays over 1088.
dialog 286 0 0 190 66 ""
  font "Sans Serif" 9
  control 1088 SysAnimate32 "" 8 6 174 32
  control 1078 STATIC "" 8 42 174 18
end

# The main window's keys
accelerators 128
  key "Ctrl+C" 57634
  key "Ctrl+Ins" 57634
  key "Ctrl+X" 57635
  key "Ctrl+V" 57637
  key "Shift+Ins" 57637
  key "Ctrl+N" 57600
  key "Ctrl+O" 57601
  key "Ctrl+S" 57603
  key "Shift+Del" 32789
  key "F5" 32771
  key "F6" 57680
  key "Shift+F6" 57681
  key "Ctrl+Z" 57643
  key "Alt+Backspace" 57643
end

# Conversion progress; the caption and texts are set from the language module.
dialog 184 0 0 206 79 ""
  font "Sans Serif" 9
  control 1047 STATIC "" 20 22 160 8
  control 1046 msctls_progress32 "" 20 33 162 14
  control 2 BUTTON "" 68 58 50 14
end

# Options pages: video, audio, image. A spin control carries its own edit field.
dialog 185 0 0 212 128 ""
  font "Sans Serif" 9
  control 1048 BUTTON "" 7 4 198 42 7
  control 1049 BUTTON "" 15 17 180 10 9
  control 1050 BUTTON "" 15 30 180 10 9
  control 1051 BUTTON "" 7 50 198 56 7
  control 1052 STATIC "" 15 66 120 10
  control 1054 msctls_updown32 "" 140 63 55 13
  control 1086 BUTTON "" 15 86 180 10 3
  control 1089 BUTTON "" 7 112 198 10 3
end

dialog 186 0 0 212 84 ""
  font "Sans Serif" 9
  control 1057 BUTTON "" 7 4 198 56 7
  control 1070 STATIC "" 15 20 120 10
  control 1058 msctls_updown32 "" 140 17 55 13
  control 1085 BUTTON "" 15 40 180 10 3
  control 1090 BUTTON "" 7 68 198 10 3
end

dialog 187 0 0 212 128 ""
  font "Sans Serif" 9
  control 1071 BUTTON "" 7 4 198 100 7
  control 1064 STATIC "" 15 20 40 10
  control 1061 msctls_trackbar32 "" 55 17 112 16
  control 1063 EDIT "" 172 18 24 13
  control 1065 STATIC "" 55 35 55 10
  control 1066 STATIC "" 112 35 55 10
  control 1067 BUTTON "" 15 52 180 10 3
  control 1069 STATIC "" 27 70 50 10
  control 1068 COMBOBOX "" 80 68 90 13
  control 1091 BUTTON "" 7 112 198 10 3
end

# Attachments to export
dialog 188 0 0 220 150 "Save Attachments"
  font "Sans Serif" 9
  control 1072 STATIC "" 10 8 200 18
  control 1073 SysListView32 "" 10 28 200 90 0x1
  control 1 BUTTON "" 96 126 56 16
  control 2 BUTTON "" 156 126 56 16
end

# Page layout
dialog 171 0 0 262 124 "Page Layout"
  font "Sans Serif" 9
  control 1044 SysListView32 "" 10 8 242 70
  control 1043 BUTTON "" 10 84 242 12 0x3
  control 1 BUTTON "" 138 102 56 16
  control 2 BUTTON "" 198 102 56 16
end

# File association
dialog 285 0 0 262 64 "File Association"
  font "Sans Serif" 9
  control 1075 BUTTON "" 10 10 242 22 0x3
  control 1 BUTTON "" 138 40 56 16
  control 2 BUTTON "" 198 40 56 16
end

# Message content class
dialog 287 0 0 316 222 "Message Class"
  font "Sans Serif" 9
  control 1083 STATIC "" 10 6 296 20
  control 1080 STATIC "" 10 30 96 10
  control 1079 SysListView32 "" 10 42 96 136 0x1
  control 1081 BUTTON "" 114 30 192 148 0x7
  control 1084 STATIC "" 10 182 296 10
  control 1082 BUTTON "" 10 196 180 12 0x3
  control 1 BUTTON "" 194 200 56 16
  control 2 BUTTON "" 254 200 56 16
end

# Page editor: OK, Cancel, and where the editor window goes (1042, hidden).
dialog 170 0 0 122 78 ""
  font "Sans Serif" 9
  control 1 BUTTON "" 7 57 50 14
  control 2 BUTTON "" 65 57 50 14
  control 1042 STATIC "" 7 7 108 39
end

# Preview of the whole message: the pane goes over 1036, the close button is 1.
dialog 173 0 0 80 61 ""
  font "Sans Serif" 9
  control 1036 STATIC "" 7 7 66 22
  control 1 BUTTON "" 15 40 50 14
end
