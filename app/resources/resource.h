#pragma once
// Ids of the main window: its dialog template, the template's controls, the
// list made at run time and the commands of its pop-up menu. The resource
// script and the code both read them from here, hence macros.

#define CDV_IDD_MAIN 129

#define CDV_ID_CLOSE 1000
#define CDV_ID_MINIMIZE 1001
#define CDV_ID_TREE 1003
#define CDV_ID_LIST 1004
#define CDV_ID_PROGRESS 1005
#define CDV_ID_PAUSE 1006
#define CDV_ID_STOP 1007
#define CDV_ID_CONTINUE 1008
#define CDV_ID_ANIMATION 1009
#define CDV_ID_RECOVER 1010
#define CDV_ID_MENU 1024
#define CDV_ID_HOME 1029
#define CDV_ID_SUPPORT 1031
#define CDV_ID_BACK 1032
#define CDV_ID_REFRESH 1033
#define CDV_ID_DEEP_SCAN 1034
// The help link's static; a template may store it as 0xFFFF.
#define CDV_ID_HELP_LINK (-1)

#define CDV_ID_MENU_HOME 32771
#define CDV_ID_MENU_ABOUT 104
#define CDV_ID_MENU_HELP 32775
#define CDV_ID_MENU_CHECK_UPDATE 32777
#define CDV_ID_MENU_EXIT 105
