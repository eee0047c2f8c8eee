#pragma once

// Resource identifiers of the executable, shared by its resource script and its code.

// The application icon: one 256 x 256 image stored as PNG.
#define IDI_APP_ICON 101
