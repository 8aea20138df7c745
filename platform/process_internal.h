// Shared by the registry of temporary names and the system's handlers.
#pragma once

namespace exfor {

/// True for the first caller only: the one that ends the process. Safe in a
/// signal handler.
bool begin_ending();

/// Calls `remove` on the name of every temporary file still known, and
/// forgets them. Safe in a signal handler when `remove` is.
void remove_known_temporaries(void (*remove)(const char* name));

}  // namespace exfor
