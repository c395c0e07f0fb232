// The numbers that the companion's resources (cyrkey.rc) and its code share.
#pragma once

#define IDI_CYR_ON 1
#define IDI_CYR_OFF 2

#define IDM_TRAY 10
#define IDM_MODE 11
#define IDM_EXIT 12

#define IDS_TIP_ON 20
#define IDS_TIP_OFF 21
#define IDS_NO_LIBRARY 22
