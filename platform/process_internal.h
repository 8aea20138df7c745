// Shared by the registry of temporary names and the system's handlers.
#pragma once

namespace exfor {

/// True for the first caller only: the one that ends the process. Safe in a
/// signal handler.
bool begin_ending();

/// True while some thread is inside a CreationWindow. The ending thread
/// waits (briefly) for this to become false before it removes the files.
bool creations_pending();

/// What the system gives a CreationWindow: holding the interruptions back on
/// the calling thread and letting them through again; removing a file.
void hold_interruptions();
void release_interruptions();
void remove_file_named(const char* name);

/// Calls `remove` on the name of every temporary file still known, and
/// forgets them. Safe in a signal handler when `remove` is.
void remove_known_temporaries(void (*remove)(const char* name));

}  // namespace exfor
