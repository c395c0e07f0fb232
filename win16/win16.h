/* The part of the Windows 3.1 interface that cyrkey uses: types at the platform's widths,
   message numbers, the message record and the five USER and KERNEL calls. The simulated
   system (system.cpp) implements the calls; a library built against this header leaves them
   unresolved and takes them from its host, as a DLL takes them from the system. */
#ifndef CYR_WIN16_H
#define CYR_WIN16_H

#include <stdint.h>

/* The platform's int and unsigned are 16 bits wide; its long is 32. */
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef char* LPSTR;

typedef WORD HWND;
typedef WORD HINSTANCE;
typedef WORD HTASK;
typedef DWORD HHOOK;

typedef WORD WPARAM;
/* A message's lParam is 32 bits; the argument that hands a hook the address of the message
   record must hold a pointer of this platform, so LPARAM is as wide as a pointer here. */
typedef intptr_t LPARAM;
typedef LONG LRESULT;

/* There is one calling convention on this platform, so the far-call keywords are empty. */
#define WINAPI
#define CALLBACK

typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

typedef struct tagPOINT {
  int16_t x;
  int16_t y;
} POINT;

/* Fields in the platform's order and at its widths. */
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LONG lParam;
  DWORD time;
  POINT pt;
} MSG;

enum {
  FALSE = 0,
  TRUE = 1,

  WM_CLOSE = 0x0010,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_COMMAND = 0x0111,
  WM_USER = 0x0400,

  WH_GETMESSAGE = 3,
  HC_ACTION = 0
};

#ifdef __cplusplus
extern "C" {
#endif

/* USER */
HHOOK WINAPI SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hInstance, HTASK hTask);
LRESULT WINAPI CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hhook);
BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* KERNEL. 0xFFFF names the caller's own data segment. */
void WINAPI UnlockSegment(UINT uSegment);

#ifdef __cplusplus
}
#endif

#endif
