// The input language of the window in front follows the Cyrillic mode.
#pragma once

// To Russian when the mode goes on, back to what the window had when it goes off; nothing
// where the system has no Russian layout.
void SwitchInputLanguage(bool cyr);
